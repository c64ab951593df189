// parcelhop-sounds: writes every sound the game synthesises to a WAV file, for listening and for
// looking at (sox's stat and spectrogram read them).
//
//   parcelhop-sounds OUTDIR            one file per clip: bgm00.wav, levelPassed.wav, ...
//   parcelhop-sounds OUTDIR --minutes M  also music-M-min.wav, the loop played for M minutes

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/SoundBank.h"
#include "engine/audio/WavFile.h"

namespace {

// Fills the requested duration by writing the clip from its start again and again, so a duration
// equal to the clip's length gives one pass.
bool Write(const std::filesystem::path& path, const engine::AudioClip& clip, double seconds) {
    engine::WavWriter out;
    std::string error;
    if (!out.Open(path.string(), clip.channels(), clip.sampleRate(), &error)) {
        std::fprintf(stderr, "parcelhop-sounds: %s\n", error.c_str());
        return false;
    }
    const auto frames = std::size_t(clip.frames());
    // Counts frames, not single samples, so the channel count plays no part; 1.5 s at 44100 Hz is
    // 66150.
    auto left = std::size_t(seconds * clip.sampleRate());
    while (left > 0) {
        // The last pass may be partial: with 250 frames left and a 100-frame clip, the passes
        // write 100, 100 and 50.
        const std::size_t n = std::min(left, frames);
        out.Write(clip.samples().data(), n);
        left -= n;
    }
    if (!out.Close()) {
        std::fprintf(stderr, "parcelhop-sounds: writing '%s' failed\n", path.string().c_str());
        return false;
    }
    std::printf("%s  %.2f s\n", path.string().c_str(), seconds);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--minutes")) {
        std::fputs("usage: parcelhop-sounds OUTDIR [--minutes M]\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // The error_code overload reports failure without throwing; the directory test below decides,
    // so an existing folder is accepted.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "parcelhop-sounds: cannot make the folder '%s'\n", argv[1]);
        return 2;
    }
    const content::SoundBank& bank = content::SoundBank::Get();
    bool ok = true;
    // Write stands before ok in the && chain, so one failed clip doesn't stop the later ones. A
    // null clip is skipped and counts as a failure.
    for (const engine::AudioClipRef& clip :
         {bank.music, bank.levelPassed, bank.switchHit, bank.gateOpen, bank.gateBlocked,
          bank.colorChange, bank.bridgeCross, bank.packagePickup, bank.coins, bank.coinsEarned,
          bank.buttonPress, bank.buttonClose, bank.error, bank.purchase})
        ok = clip && Write(dir / (clip->name() + ".wav"), *clip, clip->length()) && ok;
    if (argc == 4) {
        // atof returns 0 for text that isn't a number, which the range check then rejects. The
        // single clips are already on disk by then.
        const double minutes = std::atof(argv[3]);
        if (minutes <= 0.0 || minutes > 60.0) {
            std::fputs("parcelhop-sounds: --minutes needs a number from 0 to 60\n", stderr);
            return 2;
        }
        // Uses the argument as typed, so 2.5 gives music-2.5-min.wav.
        const std::string name = "music-" + std::string(argv[3]) + "-min.wav";
        ok = Write(dir / name, *bank.music, minutes * 60.0) && ok;
    }
    return ok ? 0 : 1;
}

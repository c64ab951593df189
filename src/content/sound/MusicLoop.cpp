#include "content/sound/MusicLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <string>
#include <string_view>
#include <utility>

#include "content/sound/Synth.h"

namespace content::sound {
namespace {

using namespace content::synth;

constexpr float kBeat = 60.0f / kMusicBeatsPerMinute;
constexpr float kBar = 4.0f * kBeat;
constexpr std::size_t kFrames = std::size_t(kMusicBars * kBar * kRate);

struct Note {
    float beat;    // from the start of the loop
    float length;  // beats
    float midi;
};

// "E5:1 G5:.5 r:.5" -> notes one after another from startBeat; "r" rests.
std::vector<Note> Phrase(float startBeat, std::string_view text) {
    std::vector<Note> notes;
    float at = startBeat;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size()) break;
        const std::size_t colon = text.find(':', i);
        const std::size_t end = std::min(text.find(' ', colon), text.size());
        const std::string_view name = text.substr(i, colon - i);
        const float length =
            std::strtof(std::string(text.substr(colon + 1, end - colon - 1)).c_str(), nullptr);
        if (name != "r") {
            static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
            int midi = kSemitone[name[0] - 'A'];
            std::size_t k = 1;
            if (name[k] == '#') ++midi, ++k;
            if (name[k] == 'b') --midi, ++k;
            midi += (name[k] - '0' + 1) * 12;
            notes.push_back({at, length, float(midi)});
        }
        at += length;
        i = end;
    }
    return notes;
}

// Adds a sound into a loop buffer; whatever rings past the end comes round to the start.
template <class SampleAt>
void AddWrapped(std::vector<float>& loop, float startSeconds, float seconds, SampleAt sampleAt) {
    const auto n = std::size_t(seconds * kRate);
    std::size_t at = std::size_t(startSeconds * kRate) % loop.size();
    for (std::size_t i = 0; i < n; ++i) {
        loop[at] += sampleAt(i, float(i) / kRate);
        if (++at == loop.size()) at = 0;
    }
}

// The chords, one a bar: root (in the bass octave) and the three tones of the stab voicing.
struct Chord {
    float root;
    float tones[3];
};
constexpr Chord C{36, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}},
    Dm{38, {57, 62, 65}}, Em{40, {55, 59, 64}}, G7{43, {59, 62, 65}};
constexpr Chord kChords[kMusicBars] = {
    C, Am, F,  G,  C, Am, Dm, G7,   // verse
    C, Am, F,  G,  C, Am, Dm, G,    // verse again
    F, G,  Em, Am, F, G,  Dm, G7,   // bridge
    C, Am, F,  G,  C, Am, Dm, G7};  // last verse, back round to the top
constexpr int kBridgeFirstBar = 16, kBridgeEndBar = 24, kLastVerseBar = 24;

std::vector<Note> Melody() {
    const char* verseOpening =
        "E5:1 G5:.5 E5:.5 C5:1 D5:.5 E5:.5 "
        "C5:1 A4:.5 C5:.5 E5:1.5 r:.5 "
        "F5:1 E5:.5 D5:.5 C5:1 A4:1 "
        "B4:.5 C5:.5 D5:1 G4:1 r:1 ";
    const char* verse1Ending =
        "E5:.5 F5:.5 G5:1 C6:1 G5:1 "
        "A5:1 G5:.5 E5:.5 C5:1 E5:1 "
        "F5:.5 E5:.5 D5:1 A4:1 D5:1 "
        "B4:1 D5:.5 G5:.5 F5:1 D5:1 ";
    const char* verse2Ending =
        "E5:.5 F5:.5 G5:1 C6:1 G5:1 "
        "A5:1 G5:.5 E5:.5 C5:1 E5:1 "
        "D5:.5 F5:.5 A5:1 G5:.5 F5:.5 E5:1 "
        "D5:1.5 r:.5 G4:.5 A4:.5 B4:1 ";
    const char* bridge =
        "A5:1.5 G5:.5 F5:1 C5:1 "
        "D5:1.5 E5:.5 D5:1 B4:1 "
        "G5:1.5 F5:.5 E5:1 B4:1 "
        "C5:1 E5:1 A5:2 "
        "C6:1.5 A5:.5 F5:1 A5:1 "
        "B5:1.5 G5:.5 D5:1 G5:1 "
        "F5:1 E5:1 D5:1 F5:1 "
        "G5:2 F5:.5 E5:.5 D5:1 ";
    std::vector<Note> notes;
    // Verse, verse with a new ending, bridge, and the first verse again to lead back round.
    const std::pair<float, const char*> phrases[] = {
        {0, verseOpening}, {16, verse1Ending}, {32, verseOpening}, {48, verse2Ending},
        {64, bridge},      {96, verseOpening}, {112, verse1Ending}};
    for (const auto& [beat, text] : phrases)
        for (const Note& n : Phrase(beat, text))
            notes.push_back(n);
    return notes;
}

// Marimba: a warm fundamental and the bar's high partials, which die quickly. Over the last
// verse a quiet glockenspiel doubles it an octave up.
std::vector<float> MelodyTrack() {
    std::vector<float> out(kFrames, 0.0f);
    for (const Note& n : Melody()) {
        const float decay = 0.3f + 0.07f * std::min(n.length, 2.0f);
        AddPartials(out, n.beat * kBeat, MidiHz(n.midi), 1.0f,
                    {{1.0f, 1.0f, decay}, {3.93f, 0.22f, 0.05f}, {9.2f, 0.06f, 0.015f}}, 0.002f,
                    0.0f, true);
        if (n.beat >= kLastVerseBar * 4.0f)
            AddPartials(out, n.beat * kBeat, MidiHz(n.midi + 12.0f), 0.28f,
                        {{1.0f, 1.0f, 0.25f}, {2.756f, 0.25f, 0.06f}}, 0.001f, 0.0f, true);
    }
    return out;
}

// Plucked chords on the offbeats (Karplus-Strong strings), a little strum between tones.
std::vector<float> StabTrack() {
    std::vector<float> out(kFrames, 0.0f);
    Noise noise(7);
    std::vector<float> line;
    for (int bar = 0; bar < kMusicBars; ++bar) {
        const bool bridge = bar >= kBridgeFirstBar && bar < kBridgeEndBar;
        for (int beat = 0; beat < 4; ++beat) {
            // The bridge plucks only on 2 and 4, letting the pad carry it.
            if (bridge && beat % 2 == 0) continue;
            for (int k = 0; k < 3; ++k) {
                const float f = MidiHz(kChords[bar].tones[k]);
                line.assign(std::size_t(float(kRate) / f), 0.0f);
                for (float& x : line)
                    x = noise.Next();
                std::size_t p = 0;
                float prev = 0.0f;
                const float start =
                    (float(bar) * 4.0f + float(beat) + 0.5f) * kBeat + 0.006f * float(k);
                AddWrapped(out, start, 0.4f, [&](std::size_t, float t) {
                    const float x = line[p];
                    // The averaging filter makes the string dull as it rings; 0.996 damps it.
                    line[p] = 0.996f * 0.5f * (x + prev);
                    prev = x;
                    p = (p + 1) % line.size();
                    return x * Gate(t, 0.001f, 0.4f, 0.15f);
                });
            }
        }
    }
    return out;
}

// Round bass with a touch of its second and third harmonics, so small speakers carry it.
std::vector<float> BassTrack() {
    std::vector<float> out(kFrames, 0.0f);
    // Root on 1, again on the "and" of 2, the fifth on 3, the octave on the "and" of 4.
    const struct {
        float beat, length, interval;
    } pattern[] = {{0.0f, 0.75f, 0}, {1.5f, 0.5f, 0}, {2.0f, 0.75f, 7}, {3.5f, 0.5f, 12}};
    for (int bar = 0; bar < kMusicBars; ++bar) {
        for (const auto& p : pattern) {
            const float f = MidiHz(kChords[bar].root + p.interval);
            const float length = p.length * kBeat;
            Osc h1(f), h2(2.0 * f), h3(3.0 * f);
            AddWrapped(out, (float(bar) * 4.0f + p.beat) * kBeat, length,
                       [&](std::size_t, float t) {
                           const float env = Pluck(t, 0.004f, 0.22f) * Gate(t, 0.0f, length, 0.03f);
                           return env * (h1.Next() + 0.45f * h2.Next() + 0.18f * h3.Next());
                       });
        }
    }
    return out;
}

std::vector<float> DrumTrack() {
    std::vector<float> out(kFrames, 0.0f);
    Noise noise(19);
    for (int bar = 0; bar < kMusicBars; ++bar) {
        const bool bridge = bar >= kBridgeFirstBar && bar < kBridgeEndBar;
        const bool clap = bar >= 8;
        const float barStart = float(bar) * kBar;
        // Kick on 1 and 3 (only 1 in the bridge): a sine dropping in pitch.
        for (int beat = 0; beat < 4; beat += bridge ? 4 : 2) {
            double phase = 0.0;
            AddWrapped(out, barStart + float(beat) * kBeat, 0.25f, [&](std::size_t, float t) {
                phase += (48.0 + 110.0 * std::exp(-t / 0.03f)) / kRate;
                return 0.9f * Sine(phase) * Pluck(t, 0.002f, 0.08f);
            });
        }
        // Clap on 2 and 4 from the second verse on (on 3 in the bridge).
        if (clap) {
            for (int beat = bridge ? 2 : 1; beat < 4; beat += 2) {
                Svf bp(1700.0f, 1.4f);
                AddWrapped(out, barStart + float(beat) * kBeat, 0.2f, [&](std::size_t, float t) {
                    // Three quick slaps blur into one clap.
                    const float slaps = t < 0.02f ? 0.6f + 0.4f * Sine(t * 150.0) : 1.0f;
                    return 0.45f * slaps * bp.Process(noise.Next()) * Pluck(t, 0.001f, 0.045f);
                });
            }
        }
        // Shaker on every sixteenth, the offbeat eighths leaning in.
        for (int s = 0; s < 16; ++s) {
            const float gain = s % 4 == 2 ? 0.5f : (s % 2 ? 0.18f : 0.28f);
            Svf hp(7500.0f, 0.8f);
            AddWrapped(out, barStart + float(s) * kBeat * 0.25f, 0.06f, [&](std::size_t, float t) {
                hp.Process(noise.Next());
                return gain * hp.high() * Pluck(t, 0.003f, 0.012f);
            });
        }
    }
    return out;
}

// A soft pad under the bridge, added into the chords: two slightly detuned voices per tone,
// whose slow beating gives it its width.
void AddPad(std::vector<float>& out, float gain) {
    for (int bar = kBridgeFirstBar; bar < kBridgeEndBar; ++bar) {
        for (float tone : kChords[bar].tones) {
            for (float detune : {0.997f, 1.003f}) {
                const float f = MidiHz(tone) * detune;
                Osc fundamental(f), third(3.0 * f);
                AddWrapped(out, float(bar) * kBar, kBar + 0.4f, [&](std::size_t, float t) {
                    return gain * Gate(t, 0.35f, kBar + 0.4f, 0.6f) *
                           (fundamental.Next() + third.Next() / 9.0f);
                });
            }
        }
    }
}

std::vector<float> ChordTrack() {
    std::vector<float> out = StabTrack();
    AddPad(out, 0.35f);
    return out;
}

// A dotted-eighth ping-pong echo: what goes in comes back on the left, then the right.
class PingPong {
  public:
    PingPong() : left_(kDelay, 0.0f), right_(kDelay, 0.0f), toneL_(3500.0f), toneR_(3500.0f) {}
    void Process(float send, float& outL, float& outR) {
        outL = left_[p_];
        outR = right_[p_];
        left_[p_] = toneL_.Process(send + kFeedback * outR);
        right_[p_] = toneR_.Process(kFeedback * outL);
        if (++p_ == kDelay) p_ = 0;
    }
    static constexpr auto kDelay = std::size_t(0.75f * kBeat * kRate);
    static constexpr float kFeedback = 0.38f;

  private:
    std::vector<float> left_, right_;
    LowPass toneL_, toneR_;
    std::size_t p_ = 0;
};

}  // namespace

std::vector<float> MusicLoop() {
    // The tracks are independent: render them side by side.
    auto melodyTrack = std::async(std::launch::async, MelodyTrack);
    auto chordTrack = std::async(std::launch::async, ChordTrack);
    auto bassTrack = std::async(std::launch::async, BassTrack);
    const std::vector<float> kit = DrumTrack();
    const std::vector<float> lead = melodyTrack.get();
    const std::vector<float> chords = chordTrack.get();
    const std::vector<float> low = bassTrack.get();

    const auto send = [&](std::size_t i) { return 0.22f * lead[i] + 0.1f * chords[i]; };
    // The echo first runs over the loop's last seconds, so that its tail at the end carries
    // into the start just as it would if the music played on. After sixteen passes through
    // the delay the feedback has let it fall by far more than 60 dB.
    PingPong echo;
    float l = 0.0f, r = 0.0f;
    for (std::size_t i = kFrames - std::min(kFrames, PingPong::kDelay * 16); i < kFrames; ++i)
        echo.Process(send(i), l, r);

    std::vector<float> out(kFrames * 2);
    float peak = 0.0f;
    for (std::size_t i = 0; i < kFrames; ++i) {
        echo.Process(send(i), l, r);
        const float centre = 0.75f * low[i] + 0.55f * kit[i];
        // The melody a little right, the chords a little left.
        out[2 * i] = centre + 0.85f * lead[i] + 0.42f * chords[i] + l;
        out[2 * i + 1] = centre + 1.0f * lead[i] + 0.28f * chords[i] + r;
        peak = std::max({peak, std::abs(out[2 * i]), std::abs(out[2 * i + 1])});
    }
    const float g = peak > 0.0f ? kMusicPeak / peak : 0.0f;
    for (float& x : out)
        x *= g;
    return out;
}

}  // namespace content::sound

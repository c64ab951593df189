/*
 * Mixes audio on demand up to a given time and passes each block to the WAV writer and, if asked,
 * to memory.
 */
#include "engine/audio/OfflineAudioOutput.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

// Mixed in pieces no longer than a device buffer, so long steps glide gains the same way.
constexpr std::int64_t kMaxBlockFrames = 1024;

}  // namespace

OfflineAudioOutput::OfflineAudioOutput(int sampleRate, int channels)
    : sampleRate_(std::max(sampleRate, 1)), channels_(std::clamp(channels, 1, 8)) {}

OfflineAudioOutput::~OfflineAudioOutput() {
    Close();
}

bool OfflineAudioOutput::OpenFile(const std::string& path, std::string* error) {
    return file_.Open(path, channels_, sampleRate_, error);
}

void OfflineAudioOutput::RenderUntil(double seconds) {
    // The target is counted from the start, not from the last call, so rounding errors do not add
    // up. At 48000 Hz, 0.05 s means 2400 frames, mixed as 1024, 1024 and 352; an earlier time than
    // already reached mixes nothing.
    const auto target = static_cast<std::int64_t>(std::llround(seconds * sampleRate_));
    while (frames_ < target) {
        const auto n = std::min(target - frames_, kMaxBlockFrames);
        block_.resize(std::size_t(n) * std::size_t(channels_));
        AudioMixer::MixAll(block_.data(), int(n), channels_, sampleRate_);
        file_.Write(block_.data(), std::size_t(n));
        if (keep_) kept_.insert(kept_.end(), block_.begin(), block_.end());
        frames_ += n;
    }
}

bool OfflineAudioOutput::Close() {
    return file_.Close();
}

}  // namespace engine

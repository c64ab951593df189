/*
 * Builds immutable clips: the format is checked first, then the samples are trimmed to whole
 * frames and moved into an object handed out as const.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Debug.h"

namespace engine {

AudioClipRef AudioClip::Create(std::string name, int channels, int sampleRate,
                               std::vector<float> interleavedSamples) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        Debug::Log("AudioClip '" + name + "': unsupported format (" + std::to_string(channels) +
                   " channels at " + std::to_string(sampleRate) + " Hz)");
        return nullptr;
    }
    // Runs after the channel check, which rules out a zero divisor; 7 stereo samples become 6, or
    // 3 frames.
    interleavedSamples.resize(interleavedSamples.size() -
                              interleavedSamples.size() % static_cast<std::size_t>(channels));
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->sampleRate_ = sampleRate;
    clip->samples_ = std::move(interleavedSamples);
    return clip;
}

}  // namespace engine

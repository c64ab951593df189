#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
/// Clips never change once made, so the game and the audio thread can share them freely.
using AudioClipRef = std::shared_ptr<const AudioClip>;

/// A sound: interleaved float samples (mono or stereo) at a sample rate.
class AudioClip {
  public:
    /// A clip of whole frames (a trailing partial frame is dropped); nullptr, with one log
    /// line, for a channel count other than 1 or 2 or a rate that is not positive.
    static AudioClipRef Create(std::string name, int channels, int sampleRate,
                               std::vector<float> interleavedSamples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int frames() const { return static_cast<int>(samples_.size()) / channels_; }
    /// Seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
    const std::vector<float>& samples() const { return samples_; }

  private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = 48000;
    std::vector<float> samples_;
};

}  // namespace engine

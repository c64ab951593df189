#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace engine {

/// Plays every live mixer (AudioMixer::MixAll) the way a sound device would, but at game time
/// instead of real time: each RenderUntil mixes the frames up to that moment. What it mixes goes
/// to a WAV file, to memory, or both, so a run can be listened to and measured.
class OfflineAudioOutput {
  public:
    explicit OfflineAudioOutput(int sampleRate = 48000, int channels = 2);
    ~OfflineAudioOutput();
    OfflineAudioOutput(const OfflineAudioOutput&) = delete;
    OfflineAudioOutput& operator=(const OfflineAudioOutput&) = delete;

    /// Also streams everything mixed to a WAV file; false, with the reason in error, when it
    /// cannot be created.
    bool OpenFile(const std::string& path, std::string* error = nullptr);
    /// Keeps everything mixed in samples() (tests).
    void KeepInMemory(bool on) { keep_ = on; }

    /// Mixes from where the last call ended up to `seconds` of audio since the start.
    void RenderUntil(double seconds);
    /// Finishes the file; false when writing it failed.
    bool Close();

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::int64_t framesRendered() const { return frames_; }
    const std::vector<float>& samples() const { return kept_; }

  private:
    int sampleRate_;
    int channels_;
    std::int64_t frames_ = 0;
    bool keep_ = false;
    std::vector<float> block_;
    std::vector<float> kept_;
    WavWriter file_;
};

}  // namespace engine

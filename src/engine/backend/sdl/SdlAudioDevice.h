#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace engine {

/// The desktop sound output: an SDL audio device whose callback plays every live AudioMixer
/// (AudioMixer::MixAll). When no device opens (no sound card, no driver) it logs one line and
/// stays closed, and the game runs on without sound.
class SdlAudioDevice {
  public:
    struct Settings {
        int sampleRate = 48000;
        int channels = 2;
        int bufferFrames = 1024;
    };

    SdlAudioDevice() = default;
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// Opens and starts the device; false (one log line) when it cannot.
    bool Open(const Settings& settings);
    bool Open() { return Open(Settings{}); }
    /// Opens on a worker thread, so that a slow driver never holds up the first frame; the
    /// mixers are heard from the moment it is open. Call it after the other SDL subsystems are
    /// up (SDL's subsystem start is not safe to run on two threads at once).
    void OpenInBackground(const Settings& settings);
    void OpenInBackground() { OpenInBackground(Settings{}); }
    /// Waits for a background open, then closes.
    void Close();

    bool isOpen() const { return device_ != 0; }
    /// The format the device really runs at (valid while open).
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    /// Frames the callback has produced since opening.
    std::uint64_t framesMixed() const { return framesMixed_.load(); }

  private:
    bool OpenNow(const Settings& settings);
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::atomic<std::uint32_t> device_{0};
    std::thread opener_;
    bool audioSubsystem_ = false;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::atomic<std::uint64_t> framesMixed_{0};
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// The page's sound: every live AudioMixer (AudioMixer::MixAll) played through the browser's
/// OpenAL, which is Web Audio underneath. Browsers keep a page silent until the player touches
/// it, so the audio context is resumed on the first touch, click or key. The browser's audio
/// belongs to the page's main thread, so Pump() is called once a frame and keeps a few
/// buffers queued ahead.
class WebAudioOutput {
  public:
    WebAudioOutput() = default;
    ~WebAudioOutput();
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    /// False, with one log line, when the browser gives no audio; the game runs on silently.
    bool Open();
    /// Refills the buffers the browser has played.
    void Pump();
    bool isOpen() const { return context_ != nullptr; }
    int sampleRate() const { return sampleRate_; }
    std::uint64_t framesMixed() const { return framesMixed_; }

  private:
    void Fill(unsigned buffer);

    void* device_ = nullptr;
    void* context_ = nullptr;
    unsigned source_ = 0;
    std::vector<unsigned> buffers_;
    int sampleRate_ = 48000;
    std::vector<float> mix_;
    std::vector<std::int16_t> pcm_;
    std::uint64_t framesMixed_ = 0;
};

}  // namespace engine

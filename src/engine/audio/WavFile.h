#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Writes interleaved float frames to a WAV file (32-bit IEEE float, so quiet levels such as
/// -80 dB survive exactly), streaming: the header's sizes are filled in by Close.
class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// False, with a reason in error, when the file cannot be created.
    bool Open(const std::string& path, int channels, int sampleRate, std::string* error = nullptr);
    void Write(const float* interleaved, std::size_t frames);
    /// Finishes the header; false when any write failed.
    bool Close();
    bool isOpen() const { return file_ != nullptr; }

  private:
    std::FILE* file_ = nullptr;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

/// A decoded WAV file: interleaved samples in [-1, 1].
struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;
    std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
};

/// Reads 16-bit PCM or 32-bit float WAV files; nothing, with a reason in error, otherwise.
std::optional<WavData> ReadWav(const std::string& path, std::string* error = nullptr);

}  // namespace engine

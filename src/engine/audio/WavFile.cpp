/*
 * Writes float WAV files as a stream and reads WAV files back in one go. The writer puts down a
 * header with zero sizes, appends samples while counting frames, and on Close overwrites the
 * header with the real sizes. The reader loads the whole file and walks its chunks until it meets
 * the sample data, which must come after the format.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// RIFF, fmt (18-byte body: a non-PCM format carries cbSize), fact and data headers.
constexpr std::size_t kHeaderBytes = 12 + 8 + 18 + 12 + 8;

// Little-endian header bytes, written in order.
struct HeaderBytes {
    std::array<unsigned char, kHeaderBytes> bytes{};
    std::size_t at = 0;
    void Put16(std::uint16_t v) {
        bytes[at++] = static_cast<unsigned char>(v & 0xff);
        bytes[at++] = static_cast<unsigned char>(v >> 8);
    }
    void Put32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at++] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
    }
    // Takes exactly four characters plus the terminator, which is not written.
    void Tag(const char (&tag)[5]) {
        for (int i = 0; i < 4; ++i)
            bytes[at++] = static_cast<unsigned char>(tag[i]);
    }
};

// Both calls for one file must give the same length, since the second overwrites the first in
// place; kHeaderBytes fixes it at 58. For 100 stereo frames the data size is 800 and the RIFF size
// 850, as that one leaves out its own first 8 bytes.
std::array<unsigned char, kHeaderBytes> Header(int channels, int rate, std::uint64_t frames) {
    const std::uint64_t dataBytes = frames * std::uint64_t(channels) * 4u;
    // The size fields have 32 bits; a longer recording gets the largest value instead of a
    // wrapped, small one.
    const auto clamp32 = [](std::uint64_t v) {
        return std::uint32_t(std::min<std::uint64_t>(v, std::numeric_limits<std::uint32_t>::max()));
    };
    HeaderBytes b;
    b.Tag("RIFF");
    b.Put32(clamp32(dataBytes + kHeaderBytes - 8));
    b.Tag("WAVE");
    b.Tag("fmt ");
    b.Put32(18);
    b.Put16(kFormatFloat);
    b.Put16(std::uint16_t(channels));
    b.Put32(std::uint32_t(rate));
    b.Put32(std::uint32_t(rate * channels * 4));
    b.Put16(std::uint16_t(channels * 4));
    b.Put16(32);
    b.Put16(0);
    b.Tag("fact");
    b.Put32(4);
    b.Put32(clamp32(frames));
    b.Tag("data");
    b.Put32(clamp32(dataBytes));
    return b.bytes;
}

// Built byte by byte, so p needs no alignment. The casts come before the shifts, as a top byte of
// 128 or more would not fit a signed int shifted by 24.
std::uint32_t Get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Get16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

}  // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::string& path, int channels, int sampleRate, std::string* error) {
    // Finishes a file still open from an earlier Open, before its channel count and frame count
    // are replaced.
    Close();
    if (channels < 1 || channels > 8 || sampleRate <= 0) {
        if (error) *error = "unsupported format";
        return false;
    }
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        if (error) *error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    channels_ = channels;
    sampleRate_ = sampleRate;
    frames_ = 0;
    const auto header = Header(channels, sampleRate, 0);
    // A failed header write does not fail Open; it is remembered and reported by Close.
    failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
    return true;
}

void WavWriter::Write(const float* interleaved, std::size_t frames) {
    if (!file_ || frames == 0) return;
    const std::size_t n = frames * std::size_t(channels_);
    if (std::fwrite(interleaved, sizeof(float), n, file_) != n) failed_ = true;
    frames_ += frames;
}

bool WavWriter::Close() {
    // With no file open, a repeated call gives the earlier result again.
    if (!file_) return !failed_;
    // The sizes are known only now.
    const auto header = Header(channels_, sampleRate_, frames_);
    std::fseek(file_, 0, SEEK_SET);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) failed_ = true;
    // Closing flushes what is still buffered, so a full disk may show up only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

std::optional<WavData> ReadWav(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<WavData> {
        if (error) *error = "'" + path + "': " + why;
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be read");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    WavData wav;
    std::uint16_t format = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t size = Get32(chunk + 4);
        const std::size_t body = at + 8;
        // The stated size may run past the end of the file, as in a cut-off recording; only the
        // bytes really there are read.
        const std::size_t avail = std::min(size, bytes.size() - body);
        // Offsets count from the chunk's start, 8 bytes before its body. A format chunk under 16
        // bytes is passed over, so data after it is refused.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            format = Get16(chunk + 8);
            wav.channels = Get16(chunk + 10);
            wav.sampleRate = int(Get32(chunk + 12));
            bits = Get16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || wav.channels < 1 || wav.sampleRate <= 0)
                return fail("data before a valid format");
            const unsigned char* p = bytes.data() + body;
            if (format == kFormatFloat && bits == 32) {
                wav.samples.resize(avail / 4);
                std::memcpy(wav.samples.data(), p, wav.samples.size() * 4);
            } else if (format == kFormatPcm && bits == 16) {
                wav.samples.resize(avail / 2);
                // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
                for (std::size_t i = 0; i < wav.samples.size(); ++i)
                    wav.samples[i] = float(std::int16_t(Get16(p + 2 * i))) / 32768.0f;
            } else {
                return fail("only 16-bit PCM and 32-bit float are supported");
            }
            // Drops an incomplete last frame: 7 stereo samples make 3 frames, so 6 remain.
            wav.samples.resize(wav.frames() * std::size_t(wav.channels));
            return wav;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a 5-byte body at
        // 20 puts the next chunk at 26.
        at = body + size + (size & 1u);
    }
    return fail("no audio data");
}

}  // namespace engine

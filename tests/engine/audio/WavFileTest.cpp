/*
 * Passes audio through real files in the temporary directory and compares what ReadWav makes of
 * them. One test reads back what WavWriter wrote; the other assembles files byte by byte, to cover
 * 16-bit data, truncation and broken input. For refused files, the error text is checked as well
 * as the failure.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

using namespace engine;

namespace {

// The process id keeps test runs going on at the same time from overwriting each other's files.
std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("parcelhop-wav-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// The temporary stream closes at the end of the statement, so the bytes are on file before a test
// reads them. Opening it truncates, which lets one path serve several cases.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Little-endian, lowest byte first, as WAV requires: 44100 in four bytes becomes 44 AC 00 00 in
// hex.
void Put(std::vector<unsigned char>& b, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
        b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
}

void Tag(std::vector<unsigned char>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(tag[i]));
}

// A 16-bit PCM file as other tools write it, with an extra chunk before the data.
std::vector<unsigned char> Pcm16(int channels, const std::vector<std::int16_t>& samples) {
    std::vector<unsigned char> b;
    Tag(b, "RIFF");
    // Counts the bytes after this field: the WAVE tag, 24 for the format chunk, 12 for the padded
    // LIST chunk, 8 for the data header, then the samples. Four mono samples give 56.
    Put(b, std::uint32_t(4 + 24 + 12 + 8 + samples.size() * 2), 4);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put(b, 16, 4);
    Put(b, 1, 2);
    Put(b, std::uint32_t(channels), 2);
    Put(b, 44100, 4);
    Put(b, std::uint32_t(44100 * channels * 2), 4);
    Put(b, std::uint32_t(channels * 2), 2);
    Put(b, 16, 2);
    Tag(b, "LIST");
    // The size leaves out the pad, so a reader that skips just 3 bytes would look for the next
    // chunk one byte early. Tag copies the literal's ending zero as that pad.
    Put(b, 3, 4);
    Tag(b, "abc");  // three bytes and the pad that evens an odd size
    Tag(b, "data");
    Put(b, std::uint32_t(samples.size() * 2), 4);
    for (std::int16_t s : samples)
        Put(b, std::uint16_t(s), 2);
    return b;
}

}  // namespace

TEST(WavFile, WhatIsWrittenInPiecesIsReadBackExactly) {
    const std::string path = TempFile("round.wav");
    std::vector<float> first = {0.5f, -0.25f, 1e-4f, -1e-4f};
    std::vector<float> second = {0.0f, 0.75f};
    {
        WavWriter w;
        ASSERT_TRUE(w.Open(path, 2, 48000));
        // The count is in frames, not floats: 2 stereo frames are the four values of first.
        w.Write(first.data(), 2);
        w.Write(second.data(), 1);
        // Closed before the file is read, so the reader sees it finished.
        EXPECT_TRUE(w.Close());
    }
    std::string error;
    const auto wav = ReadWav(path, &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->sampleRate, 48000);
    // Exact equality holds only if floats are stored as they are. In 16 bits, 1e-4 would come back
    // as 3/32768, about 0.0000916.
    EXPECT_EQ(wav->samples, (std::vector<float>{0.5f, -0.25f, 1e-4f, -1e-4f, 0.0f, 0.75f}));
    std::filesystem::remove(path);
}

TEST(WavFile, SixteenBitFilesAreReadAndOthersRefusedWithAReason) {
    const std::string path = TempFile("pcm.wav");
    WriteBytes(path, Pcm16(1, {0, 16384, -32768, 32767}));
    std::string error;
    auto wav = ReadWav(path, &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->sampleRate, 44100);
    // Samples are divided by 32768, so the lowest value maps to exactly -1 and the highest stays
    // just under 1.
    EXPECT_EQ(wav->samples, (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

    // A stereo file cut off in the middle of a frame keeps its whole frames.
    std::vector<unsigned char> cut = Pcm16(2, {1, 2, 3, 4, 5, 6});
    // Drops one sample of six, leaving two and a half stereo frames while the header still
    // promises three.
    cut.resize(cut.size() - 2);
    WriteBytes(path, cut);
    wav = ReadWav(path, &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->frames(), 2u);

    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    } bad[] = {{"empty", {}, "not a WAV file"},
               {"text", std::vector<unsigned char>(12, 'x'), "not a WAV"},
               {"no data",
                [] {
                    auto b = Pcm16(1, {});
                    // Cuts off the data chunk's tag and size, so the file is well formed but ends
                    // after LIST.
                    b.resize(b.size() - 8);
                    return b;
                }(),
                "no audio data"}};
    for (const auto& c : bad) {
        WriteBytes(path, c.bytes);
        // Cleared so that a reason left from the previous case cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(ReadWav(path, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(ReadWav(path, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    WavWriter w;
    // The slashes put the file in folders that do not exist, so opening it must fail.
    EXPECT_FALSE(w.Open(TempFile("no/such/folder.wav"), 2, 48000, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

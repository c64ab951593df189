#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/platform/MappedFile.h"
#include "support/GameScene.h"

namespace {

std::string Bytes(const engine::MappedFile& f) {
    return std::string(reinterpret_cast<const char*>(f.data()), f.size());
}

}  // namespace

// Mapped or read, the bytes are the file's, across page sizes and the bound; what cannot be
// had is empty with a reason, and an empty file is empty without one.
TEST(MappedFile, GivesAPlainFileWholeUpToItsBoundAndSaysWhyWhenItCannot) {
    testing_support::TempDir dir;
    constexpr std::uintmax_t kMax = 70000;
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(4096), std::size_t(4097),
                             std::size_t(kMax), std::size_t(kMax + 1)}) {
        std::string text(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const auto path = dir.path() / ("f" + std::to_string(size));
        std::ofstream(path, std::ios::binary) << text;
        std::string error;
        const engine::MappedFile f = engine::MappedFile::Open(path, kMax, &error);
        if (size <= kMax) {
            EXPECT_EQ(Bytes(f), text) << size;
            EXPECT_EQ(error, "") << size;
        } else {
            EXPECT_TRUE(f.empty());
            EXPECT_NE(error.find("larger than 70000 bytes"), std::string::npos) << error;
        }
    }
    for (const auto& path : {dir.path() / "missing", dir.path()}) {
        std::string error;
        EXPECT_TRUE(engine::MappedFile::Open(path, kMax, &error).empty());
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
}

// Moved, the bytes go with it and stay readable after the first owner is gone.
TEST(MappedFile, MovesItsBytesToTheNewOwner) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "font.bin";
    const std::string text(10000, 'x');
    std::ofstream(path, std::ios::binary) << text;
    engine::MappedFile kept;
    {
        engine::MappedFile first = engine::MappedFile::Open(path, 1u << 20);
        kept = std::move(first);
        EXPECT_TRUE(first.empty());
    }
    EXPECT_EQ(Bytes(kept), text);
    kept = engine::MappedFile::Open(path, 1u << 20);
    EXPECT_EQ(Bytes(kept), text);
}

/*
 * Writes temporary files of chosen sizes and reads each back under a fixed byte limit, expecting
 * the whole contents up to the limit and a refusal above it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/platform/BoundedFile.h"
#include "support/GameScene.h"

// Sizes on either side of the bound and of the file's own size, which the read is sized from.
TEST(BoundedFile, ReadsAPlainFileWholeUpToItsBoundAndRefusesOneByteMore) {
    testing_support::TempDir dir;
    constexpr std::uintmax_t kMax = 70000;
    struct Case {
        std::size_t size;
        engine::BoundedRead::Status status;
    };
    const Case cases[] = {
        {0, engine::BoundedRead::Status::ok},     {1, engine::BoundedRead::Status::ok},
        {16385, engine::BoundedRead::Status::ok}, {kMax - 1, engine::BoundedRead::Status::ok},
        {kMax, engine::BoundedRead::Status::ok},  {kMax + 1, engine::BoundedRead::Status::tooLarge},
    };
    for (const Case& c : cases) {
        std::string text(c.size, '\0');
        // The repeating alphabet gives neighbouring bytes different values, so most lost or
        // misplaced blocks would show up, which a single fill character would hide.
        for (std::size_t i = 0; i < c.size; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const auto path = dir.path() / ("f" + std::to_string(c.size));
        std::ofstream(path, std::ios::binary) << text;
        const engine::BoundedRead read = engine::ReadBoundedFile(path, kMax);
        EXPECT_EQ(read.status, c.status) << c.size;
        if (read.ok()) {
            EXPECT_EQ(read.text(), text) << c.size;
        } else {
            // A refused file yields no bytes at all, not its first 70000, and the reason names the
            // limit rather than the file's size of 70001.
            EXPECT_TRUE(read.bytes.empty());
            EXPECT_EQ(read.reason, "larger than 70000 bytes");
        }
    }
}

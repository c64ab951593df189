#include <gtest/gtest.h>

#include "engine/render/Texture.h"

using engine::Texture;

namespace {

Texture Sized(int w, int h) {
    Texture t;
    t.Resize(w, h);
    return t;
}

}  // namespace

// A copy made at some version may take only the parts marked since; anything the list cannot
// vouch for (a version bumped without a mark, a resize, changes trimmed away) means the whole.
TEST(TextureChangesTest, ChangesSinceAVersionAreThoseMarkedAfterIt) {
    Texture t = Sized(64, 32);
    const std::uint32_t start = t.version;
    t.MarkChanged(1, 2, 3, 4);
    t.MarkChanged(10, 0, 5, 5);
    t.MarkChanged(20, 20, 2, 2);

    auto all = t.ChangesSince(start);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[0].x, 1);
    EXPECT_EQ((*all)[2].y, 20);
    auto last = t.ChangesSince(start + 2);
    ASSERT_TRUE(last);
    ASSERT_EQ(last->size(), 1u);
    EXPECT_EQ(last->front().x, 20);

    EXPECT_FALSE(t.ChangesSince(t.version)) << "nothing changed since the current version";
    EXPECT_FALSE(t.ChangesSince(start - 1)) << "the resize before start was not marked";

    ++t.version;  // pixels written without saying where
    EXPECT_FALSE(t.ChangesSince(start + 2));
    t.MarkChanged(0, 0, 1, 1);
    EXPECT_FALSE(t.ChangesSince(start + 2)) << "the unmarked version lies between";
    ASSERT_TRUE(t.ChangesSince(t.version - 1));

    t.Resize(128, 32);
    EXPECT_FALSE(t.ChangesSince(t.version - 1));
    EXPECT_TRUE(t.changes.empty());
}

TEST(TextureChangesTest, OnlyTheLatestChangesAreKept) {
    Texture t = Sized(8, 8);
    const std::uint32_t start = t.version;
    for (std::size_t i = 0; i < Texture::kKeptChanges + 10; ++i)
        t.MarkChanged(0, 0, 1, 1);
    EXPECT_EQ(t.changes.size(), Texture::kKeptChanges);
    EXPECT_FALSE(t.ChangesSince(start)) << "the oldest changes were dropped";
    auto kept = t.ChangesSince(t.version - static_cast<std::uint32_t>(Texture::kKeptChanges));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), Texture::kKeptChanges);
}

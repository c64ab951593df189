/*
 * Checks the allocator behind scene objects, first directly and then through whole node trees. The
 * direct test mixes allocating and freeing over several rounds and looks for misaligned,
 * overlapping or overwritten pieces. The tree test builds and drops the same scene repeatedly, so
 * that later trees can take up freed memory, and compares the live object count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/ObjectMemory.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

struct Piece {
    unsigned char* p;
    std::size_t size;
};

// Sizes across every step of the pieces, both edges of each, and past the largest.
std::vector<std::size_t> Sizes() {
    std::vector<std::size_t> sizes;
    for (std::size_t s = 1; s <= 700; s += 7)
        sizes.push_back(s);
    for (std::size_t s : {15, 16, 17, 31, 32, 33, 511, 512, 513, 4096})
        sizes.push_back(s);
    return sizes;
}

}  // namespace

TEST(ObjectMemory, PiecesAreAlignedDisjointAndKeepTheirBytesUntilFreed) {
    std::vector<Piece> pieces;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t size : Sizes()) {
            auto* p = static_cast<unsigned char*>(ObjectMemory::Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % ObjectMemory::kAlignment, 0u);
            // The fill byte is the low eight bits of the piece's index, so pieces next to each
            // other in the list hold different values and an overlap shows.
            std::memset(p, static_cast<int>(pieces.size() & 0xFF), size);
            pieces.push_back({p, size});
        }
        // Free every other piece so the next round takes some from the free lists.
        for (std::size_t i = pieces.size(); i-- > 0;) {
            // Even indices stay. Walking from the back means each erase shifts only entries
            // already visited.
            if (i % 2 == 0) continue;
            ObjectMemory::Free(pieces[i].p, pieces[i].size);
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Piece& piece = pieces[i];
            // Each piece still holds what was written into it: nothing else was given its bytes.
            const unsigned char expected = piece.p[0];
            EXPECT_TRUE(std::all_of(piece.p, piece.p + piece.size,
                                    [expected](unsigned char b) { return b == expected; }));
        }
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.p < b.p; });
    // With the pieces sorted by address, it is enough that each one ends no later than its
    // successor begins.
    for (std::size_t i = 1; i < pieces.size(); ++i)
        EXPECT_LE(pieces[i - 1].p + pieces[i - 1].size, pieces[i].p);
    for (const Piece& piece : pieces)
        ObjectMemory::Free(piece.p, piece.size);
}

TEST(ObjectMemory, ATreeBuiltAfterOneWasFreedIsWholeAndCountedLive) {
    const std::size_t before = Object::LiveCount();
    for (int round = 0; round < 3; ++round) {
        Scene scene;
        Node* root = scene.CreateNode("root");
        for (int i = 0; i < 200; ++i) {
            Node* n = scene.CreateNode("node" + std::to_string(i), root);
            scene.CreateNode("a child with a name longer than a short string", n);
        }
        ASSERT_EQ(root->childCount(), 200u);
        for (int i = 0; i < 200; ++i) {
            Node* n = root->child(static_cast<std::size_t>(i));
            EXPECT_EQ(n->name(), "node" + std::to_string(i));
            EXPECT_EQ(n->parent(), root);
            ASSERT_EQ(n->childCount(), 1u);
            EXPECT_EQ(n->child(0)->parent(), n);
        }
        // One root, 200 children and one grandchild under each make 1 + 200 + 200 = 401 objects.
        EXPECT_EQ(Object::LiveCount(), before + 401);
    }
    // Each round's scene is gone by now, and its nodes with it.
    EXPECT_EQ(Object::LiveCount(), before);
}

#ifdef PARCELHOP_HAVE_SDL

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/backend/gl/GlFadeTiles.h"

using namespace engine;
using namespace engine::gl;

namespace {

// A picture whose colour at each texel is given by `shade`.
template <class F>
Texture Picture(int w, int h, F shade) {
    Texture t;
    t.Resize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const glm::ivec3 c = shade(x, y);
            std::uint8_t* p = t.At(x, y);
            for (int k = 0; k < 3; ++k)
                p[k] = std::uint8_t(c[k]);
            p[3] = 255;
        }
    }
    return t;
}

}  // namespace

TEST(GlFadeTiles, TilesCoverTheQuadOnceAlongTheRasterGridFromTheTop) {
    // A 300 x 200 picture shown from texel (20, 10) on at (30, 50) in a 270-pixel-high view.
    const Texture t = Picture(300, 200, [](int, int) { return glm::ivec3(9); });
    const glm::ivec2 lo(30, 50), hi(250, 220), texelLo(20, 10);
    const int viewH = 270;
    const std::vector<FadeTile> tiles = CutFadeTiles(t, lo, hi, texelLo, {300, viewH});
    std::vector<int> covered(std::size_t(hi.x - lo.x) * std::size_t(hi.y - lo.y), 0);
    for (const FadeTile& tile : tiles) {
        for (int y = tile.lo.y; y < tile.hi.y; ++y)
            for (int x = tile.lo.x; x < tile.hi.x; ++x)
                ++covered[std::size_t(y - lo.y) * std::size_t(hi.x - lo.x) + std::size_t(x - lo.x)];
        // Every edge is the quad's own or a raster tile's: x from the left, y from the top.
        for (const int x : {tile.lo.x, tile.hi.x})
            EXPECT_TRUE(x == lo.x || x == hi.x || x % kRasterTile == 0) << x;
        for (const int y : {tile.lo.y, tile.hi.y})
            EXPECT_TRUE(y == lo.y || y == hi.y || (viewH - y) % kRasterTile == 0) << y;
        // The tile shows the texels under its pixels.
        const glm::vec2 size(300.0f, 200.0f);
        EXPECT_EQ(glm::ivec2(glm::round(tile.uvLo * size)), texelLo + tile.lo - lo);
        EXPECT_EQ(glm::ivec2(glm::round(tile.uvHi * size)), texelLo + tile.hi - lo);
    }
    for (const int c : covered)
        ASSERT_EQ(c, 1);
    // Off the picture, or sticking out of the view: not cut at all.
    EXPECT_TRUE(CutFadeTiles(t, lo, hi, {100, 10}, {300, viewH}).empty());
    EXPECT_TRUE(CutFadeTiles(t, lo, hi, texelLo, {300, 200}).empty());
    EXPECT_TRUE(CutFadeTiles(t, lo, hi, texelLo, {200, viewH}).empty());
}

TEST(GlFadeTiles, FitsFollowRampsAndFlatColourButNotEdges) {
    struct Case {
        const char* name;
        glm::ivec3 (*shade)(int, int);
        float leastError, mostError;
    };
    const Case cases[] = {
        {"flat", [](int, int) { return glm::ivec3(120, 40, 200); }, 0.0f, 0.01f},
        {"ramp", [](int x, int y) { return glm::ivec3(2 * x + 10, 3 * y + 5, x + y + 20); }, 0.0f,
         0.01f},
        {"edge", [](int x, int) { return glm::ivec3(x < 30 ? 40 : 215); }, 60.0f,
         std::numeric_limits<float>::infinity()},
        {"curve", [](int x, int) { return glm::ivec3(60 + x * x / 32); }, 1.0f, 40.0f},
        // A ramp from black has its plane below 0 at the tile's edge, which the rasteriser's
        // cheap path would refuse.
        {"from black", [](int x, int) { return glm::ivec3(4 * x); },
         std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        const Texture t = Picture(64, 64, c.shade);
        const std::vector<FadeTile> tiles = CutFadeTiles(t, {0, 0}, {64, 64}, {0, 0}, {64, 64});
        ASSERT_EQ(tiles.size(), 1u) << c.name;
        EXPECT_GE(tiles[0].error, c.leastError) << c.name;
        EXPECT_LE(tiles[0].error, c.mostError) << c.name;
    }
    // The flat tile's corners are its colour.
    const Texture flat = Picture(64, 64, cases[0].shade);
    const FadeTile tile = CutFadeTiles(flat, {0, 0}, {64, 64}, {0, 0}, {64, 64})[0];
    for (const glm::vec3& corner : tile.corner)
        EXPECT_NEAR(glm::length(corner - glm::vec3(120, 40, 200) / 255.0f), 0.0f, 1e-4f);
    // Less than its raster tile never passes, however flat (63 of 64 pixels, or 1); the same
    // piece at the edge of a view that ends there is the whole tile.
    for (const int width : {63, 1}) {
        const std::vector<FadeTile> part =
            CutFadeTiles(flat, {0, 0}, {width, 64}, {0, 0}, {64, 64});
        ASSERT_EQ(part.size(), 1u);
        EXPECT_FALSE(FitsAtFade(part[0].error, 0.01f)) << width;
        const std::vector<FadeTile> edge =
            CutFadeTiles(flat, {0, 0}, {width, 64}, {0, 0}, {width, 64});
        ASSERT_EQ(edge.size(), 1u);
        EXPECT_EQ(FitsAtFade(edge[0].error, 0.01f), width > 1) << width;
    }
}

TEST(GlFadeTiles, AFitPassesOnlyWhereTheFadeShrinksItsErrorBelowHalfALevel) {
    EXPECT_TRUE(FitsAtFade(0.0f, 1.0f));
    EXPECT_FALSE(FitsAtFade(0.2f, 1.0f));
    EXPECT_TRUE(FitsAtFade(7.0f, 0.066f));
    EXPECT_FALSE(FitsAtFade(7.0f, 0.2f));
    EXPECT_TRUE(FitsAtFade(200.0f, 0.002f));
}

#endif  // PARCELHOP_HAVE_SDL

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiDrawListCull.h"

using namespace engine;

namespace {

UiQuad Quad(float x0, float y0, float x1, float y1, glm::vec4 color = glm::vec4(1.0f),
            TextureRef texture = nullptr) {
    UiQuad q;
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    q.color = color;
    q.texture = std::move(texture);
    return q;
}

// Turned about its centre by a few degrees: no longer upright.
UiQuad Tilted(float x0, float y0, float x1, float y1) {
    UiQuad q = Quad(x0, y0, x1, y1);
    const glm::vec2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    const float s = 0.05f, k = std::sqrt(1.0f - s * s);
    for (glm::vec2& p : q.corners) {
        const glm::vec2 d = p - c;
        p = c + glm::vec2(k * d.x - s * d.y, s * d.x + k * d.y);
    }
    return q;
}

// A 9 x 9 picture, opaque white but for a ring of grey along its edge: a sliced panel whose
// middle is one colour and whose rim is not.
TextureRef Panel() {
    auto t = std::make_shared<Texture>();
    t->Resize(9, 9);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool rim = x == 0 || y == 0 || x == 8 || y == 8;
            std::uint8_t* p = t->At(x, y);
            p[0] = p[1] = p[2] = rim ? 128 : 255;
            p[3] = 255;
        }
    }
    return t;
}

// The middle texel of the panel, stretched.
UiQuad PanelMiddle(float x0, float y0, float x1, float y1, glm::vec4 tint, TextureRef t) {
    UiQuad q = Quad(x0, y0, x1, y1, tint, std::move(t));
    q.uvMin = glm::vec2(4.0f / 9.0f);
    q.uvMax = glm::vec2(5.0f / 9.0f);
    return q;
}

float Area(const UiQuad& q) {
    return (q.corners[2].x - q.corners[0].x) * (q.corners[2].y - q.corners[0].y);
}

bool Overlaps(const UiQuad& a, const UiQuad& b) {
    return a.corners[0].x < b.corners[2].x && b.corners[0].x < a.corners[2].x &&
           a.corners[0].y < b.corners[2].y && b.corners[0].y < a.corners[2].y;
}

}  // namespace

// Whether the first quad survives a cover drawn after it (or, for one case, before it).
TEST(UiDrawListCull, OnlyALaterOpaqueUprightPlainQuadHidesWhatLiesWhollyInside) {
    const glm::vec4 opaque{0.2f, 0.4f, 0.6f, 1.0f}, seen{1.0f, 1.0f, 1.0f, 0.5f};
    auto panel = Panel();
    struct Case {
        const char* what;
        UiQuad under;
        UiQuad cover;
        bool coverFirst;
        bool kept;
    } cases[] = {
        {"inside", Quad(110, 110, 150, 150, seen), Quad(100, 100, 200, 200, opaque), false, false},
        {"edges shared", Quad(100, 100, 200, 200, seen), Quad(100, 100, 200, 200, opaque), false,
         false},
        {"textured, inside", Quad(120, 120, 130, 130, glm::vec4(1), panel),
         Quad(100, 100, 200, 200, opaque), false, false},
        {"cover drawn first", Quad(110, 110, 150, 150, seen), Quad(100, 100, 200, 200, opaque),
         true, true},
        {"cover translucent", Quad(110, 110, 150, 150, seen),
         Quad(100, 100, 200, 200, {0.2f, 0.4f, 0.6f, 0.99f}), false, true},
        {"cover pictured", Quad(110, 110, 150, 150, seen), Quad(100, 100, 200, 200, opaque, panel),
         false, true},
        {"cover tilted", Quad(140, 140, 160, 160, seen), Tilted(100, 100, 200, 200), false, true},
        {"tilted, well inside", Tilted(110, 110, 150, 150), Quad(100, 100, 200, 200, opaque), false,
         false},
        {"tilted, at the edge", Tilted(100, 110, 150, 150), Quad(99, 100, 200, 200, opaque), false,
         true},
        {"sticks out", Quad(110, 110, 150, 200.5f, glm::vec4(1), panel),
         Quad(100, 100, 200, 200, opaque), false, true},
        {"cover too small to count", Quad(1, 1, 9, 9, seen), Quad(0, 0, 10, 10, opaque), false,
         true},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        if (c.coverFirst) list.quads.push_back(c.cover);
        list.quads.push_back(c.under);
        if (!c.coverFirst) list.quads.push_back(c.cover);
        CullUiDrawList(list);
        ASSERT_EQ(list.quads.size(), c.kept ? 2u : 1u) << c.what;
        const UiQuad& last = list.quads.back();
        EXPECT_EQ(last.corners[0], c.coverFirst ? c.under.corners[0] : c.cover.corners[0])
            << c.what;
    }
}

// An element scaled to nothing (a point, or a line) draws no pixel and is left out; a sliver
// of a pixel's width may still cover pixel centres and stays.
TEST(UiDrawListCull, QuadsWithoutAreaAreLeftOut) {
    UiDrawList list;
    list.quads = {Quad(50, 50, 50, 50), Quad(10, 20, 10, 80), Quad(10, 20, 10.01f, 80),
                  Tilted(30, 30, 30, 30)};
    CullUiDrawList(list);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].corners[1].x, 10.01f);
}

// A dim over the whole screen under a panel: four pieces around the panel, in the dim's place,
// tiling the screen without it; a second cover cuts the pieces again.
TEST(UiDrawListCull, APartlyHiddenPlainQuadIsCutIntoThePiecesAroundTheCover) {
    const glm::vec4 dim{0.1f, 0.1f, 0.1f, 0.85f};
    const glm::vec4 opaque{1.0f, 0.5f, 0.25f, 1.0f};
    UiDrawList list;
    list.quads = {Quad(0, 0, 540, 960, dim), Quad(70.25f, 225.5f, 470.75f, 695.5f, opaque),
                  Quad(0, 900, 100, 960, opaque)};
    CullUiDrawList(list);
    ASSERT_GE(list.quads.size(), 4u + 2u);
    const std::size_t pieces = list.quads.size() - 2;
    float area = 0.0f;
    for (std::size_t i = 0; i < pieces; ++i) {
        const UiQuad& p = list.quads[i];
        EXPECT_EQ(p.color, dim);
        EXPECT_FALSE(Overlaps(p, list.quads[pieces])) << i;
        EXPECT_FALSE(Overlaps(p, list.quads[pieces + 1])) << i;
        for (std::size_t j = i + 1; j < pieces; ++j)
            EXPECT_FALSE(Overlaps(p, list.quads[j])) << i << " " << j;
        area += Area(p);
    }
    EXPECT_FLOAT_EQ(area, 540.0f * 960.0f - Area(list.quads[pieces]) - 100.0f * 60.0f);
    EXPECT_EQ(list.quads[pieces].color, opaque);

    // A textured quad is never cut: its texture coordinates would have to follow.
    UiDrawList pictured;
    pictured.quads = {Quad(0, 0, 540, 960, glm::vec4(1), Panel()), Quad(70, 225, 470, 695, opaque)};
    CullUiDrawList(pictured);
    EXPECT_EQ(pictured.quads.size(), 2u);
}

// A stretched stretch of identical texels shows one colour; the quad becomes plain, and an
// opaque one then hides what is under it. Anything else keeps its picture.
TEST(UiDrawListCull, AStretchedOneColourPartOfAPictureBecomesPlain) {
    auto panel = Panel();
    const glm::vec4 tint{1.0f, 0.98f, 0.94f, 1.0f};
    {
        UiDrawList list;
        list.quads = {Quad(80, 240, 460, 680), PanelMiddle(70, 225, 470, 695, tint, panel)};
        CullUiDrawList(list);
        ASSERT_EQ(list.quads.size(), 1u);
        EXPECT_EQ(list.quads[0].texture, nullptr);
        EXPECT_EQ(list.quads[0].color, tint);
    }
    auto nearlyWhite = Panel();
    nearlyWhite->At(4, 4)[1] = 254;
    auto wrapping = Panel();
    wrapping->repeat = true;
    struct Case {
        const char* what;
        UiQuad quad;
    } kept[] = {
        {"rim inside the sampled texels",
         [&] {
             UiQuad q = PanelMiddle(70, 225, 470, 695, tint, panel);
             q.uvMin = glm::vec2(0.5f / 9.0f);
             return q;
         }()},
        {"a channel neither 0 nor 255", PanelMiddle(70, 225, 470, 695, tint, nearlyWhite)},
        {"translucent tint", PanelMiddle(70, 225, 470, 695, {1, 1, 1, 0.5f}, panel)},
        {"tint halfway between two 8-bit steps",
         PanelMiddle(70, 225, 470, 695, {1.0f, 0.3f, 1.0f, 1.0f}, panel)},
        {"shown no bigger than its texels", PanelMiddle(70, 225, 72, 227, tint, panel)},
        {"wraps across the picture's edge",
         [&] {
             UiQuad q = PanelMiddle(70, 225, 470, 695, tint, wrapping);
             q.uvMin = glm::vec2(0.0f);
             return q;
         }()},
    };
    for (const Case& c : kept) {
        UiDrawList list;
        list.quads = {c.quad};
        CullUiDrawList(list);
        ASSERT_EQ(list.quads.size(), 1u) << c.what;
        EXPECT_NE(list.quads[0].texture, nullptr) << c.what;
    }
}

// A sliced panel's edge, stretched along its length: the rows inside the panel's body are all
// opaque white, so they are drawn plain and the picture keeps to the rows of its soft rim.
TEST(UiDrawListCull, TheOpaqueInsideOfAStretchedEdgeIsDrawnPlainAndTheRestClipped) {
    // 4 x 16 texels: rows 0-5 a fading rim, rows 6-15 the body.
    const auto edge = [](std::uint8_t bodyGreen) {
        auto t = std::make_shared<Texture>();
        t->Resize(4, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 4; ++x) {
                std::uint8_t* p = t->At(x, y);
                p[0] = p[2] = 255;
                p[1] = y < 6 ? 255 : bodyGreen;
                p[3] = y < 6 ? std::uint8_t(40 * y) : 255;
            }
        }
        return t;
    };
    const glm::vec4 tint{1.0f, 0.98f, 0.94f, 1.0f};
    {
        UiDrawList list;
        list.quads = {Quad(100, 200, 400, 208, tint, edge(255))};
        CullUiDrawList(list);
        ASSERT_EQ(list.quads.size(), 2u);
        // Rows from 203.25 on read only body texels: whole rows 204-207 go plain.
        EXPECT_EQ(list.quads[0].clip, glm::vec4(100, 200, 400, 204));
        EXPECT_NE(list.quads[0].texture, nullptr);
        EXPECT_EQ(list.quads[1].texture, nullptr);
        EXPECT_EQ(list.quads[1].color, tint);
        EXPECT_EQ(list.quads[1].corners[0], glm::vec2(100, 204));
        EXPECT_EQ(list.quads[1].corners[2], glm::vec2(400, 208));
    }
    struct Case {
        const char* what;
        UiQuad quad;
    } whole[] = {
        {"translucent tint", Quad(100, 200, 400, 208, {1, 1, 1, 0.9f}, edge(255))},
        {"body neither 0 nor 255", Quad(100, 200, 400, 208, tint, edge(200))},
        {"side edge off the pixel grid", Quad(100, 200, 400, 208.5f, tint, edge(255))},
        {"too short to pay", Quad(100, 200, 200, 208, tint, edge(255))},
    };
    for (const Case& c : whole) {
        UiDrawList list;
        list.quads = {c.quad};
        CullUiDrawList(list);
        ASSERT_EQ(list.quads.size(), 1u) << c.what;
        EXPECT_EQ(list.quads[0].clip, glm::vec4(0.0f)) << c.what;
    }
}

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/BuildUiDrawList.h"
#include "engine/ui/Text.h"
#include "support/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

Text* Label(UiTestScene& ui, const std::string& s, TextAnchor align, float fontSize = 60) {
    Node* n = ui.Rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200});
    auto* t = n->AddComponent<Text>();
    t->SetText(s);
    t->SetAlignment(align);
    t->SetFontSize(fontSize);
    t->SetColor({1, 1, 1, 1});
    return t;
}

float Height(const UiQuad& q) {
    return q.corners[2].y - q.corners[0].y;
}

}  // namespace

TEST(Text, DrawsOneAtlasQuadPerVisibleGlyphAtTheScreenPixelSize) {
    ASSERT_TRUE(Font::Default()) << "DejaVu Sans Bold is needed (fonts-dejavu-core)";
    for (int w : {1080, 540}) {
        SCOPED_TRACE(w);
        UiTestScene ui(w, w * 16 / 9);
        const float s = float(w) / 1080.0f;
        Text* t = Label(ui, "Level 12", TextAnchor::MiddleCenter);
        UiDrawList list;
        BuildUiDrawList(ui.scene, list);
        ASSERT_EQ(list.quads.size(), 7u);  // the space draws nothing
        const TextureRef& atlas = t->font()->atlas();
        for (const UiQuad& q : list.quads) {
            EXPECT_EQ(q.texture, atlas);
            EXPECT_GT(q.uvMax.x, q.uvMin.x);
            // Whole screen pixels: glyphs are rasterised at the size they are shown.
            EXPECT_FLOAT_EQ(q.corners[0].x, std::round(q.corners[0].x));
            EXPECT_FLOAT_EQ(Height(q), std::round(Height(q)));
        }
        // A capital L stands about 0.73 em tall: 44 px at 60 units full size, half at half.
        EXPECT_NEAR(Height(list.quads[0]), 0.73f * 60.0f * s, 2.0f);
        // Centred: the line's middle is the rectangle's middle.
        const float left = list.quads.front().corners[0].x;
        const float right = list.quads.back().corners[1].x;
        EXPECT_NEAR((left + right) * 0.5f, w * 0.5f, 3.0f * s + 1.0f);
        // The atlas really holds the glyph: some texel under the first quad is covered.
        bool covered = false;
        const UiQuad& q = list.quads[0];
        for (int y = int(q.uvMin.y * atlas->height); y < int(q.uvMax.y * atlas->height); ++y)
            for (int x = int(q.uvMin.x * atlas->width); x < int(q.uvMax.x * atlas->width); ++x)
                covered = covered || atlas->At(x, y)[3] > 200;
        EXPECT_TRUE(covered);
    }
}

TEST(Text, AlignmentWrappingAndLinesPlaceGlyphsInTheRectangle) {
    UiTestScene ui;
    Text* t = Label(ui, "+ 350", TextAnchor::UpperLeft);
    UiDrawList list;
    BuildUiDrawList(ui.scene, list);
    ASSERT_FALSE(list.quads.empty());
    // Rectangle spans x 240..840, y 860..1060.
    EXPECT_NEAR(list.quads.front().corners[0].x, 240.0f, 8.0f);
    EXPECT_LE(list.quads.front().corners[3].y, 1060.0f);
    EXPECT_GT(list.quads.front().corners[3].y, 1060.0f - 60.0f);

    t->SetAlignment(TextAnchor::LowerRight);
    BuildUiDrawList(ui.scene, list);
    EXPECT_NEAR(list.quads.back().corners[1].x, 840.0f, 8.0f);
    EXPECT_GE(list.quads.back().corners[0].y, 860.0f - 1.0f);

    // Two lines: the second line's glyphs sit one line height lower.
    t->SetAlignment(TextAnchor::UpperLeft);
    t->SetText("AB\nAB");
    BuildUiDrawList(ui.scene, list);
    ASSERT_EQ(list.quads.size(), 4u);
    const float step = list.quads[0].corners[0].y - list.quads[2].corners[0].y;
    EXPECT_NEAR(step, t->font()->Metrics(60).lineHeight, 1.0f);
    EXPECT_FLOAT_EQ(list.quads[0].corners[0].x, list.quads[2].corners[0].x);

    // Wrapping breaks at spaces to fit the width.
    t->SetText("WWWW WWWW WWWW");
    BuildUiDrawList(ui.scene, list);
    float lowest = 1e9f;
    for (const auto& q : list.quads)
        lowest = std::min(lowest, q.corners[0].y);
    t->SetWrap(true);
    BuildUiDrawList(ui.scene, list);
    float lowestWrapped = 1e9f;
    for (const auto& q : list.quads) {
        lowestWrapped = std::min(lowestWrapped, q.corners[0].y);
        EXPECT_LE(q.corners[1].x, 840.0f + 1.0f);
    }
    EXPECT_LT(lowestWrapped, lowest - 40.0f);

    // Larger than the biggest raster: magnified, so the shown size is still the asked one.
    t->SetWrap(false);
    t->SetText("L");
    t->SetFontSize(1000);
    BuildUiDrawList(ui.scene, list);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_NEAR(Height(list.quads[0]), 0.73f * 1000.0f, 15.0f);
    const float huge = t->preferredWidth();
    t->SetFontSize(100);
    EXPECT_NEAR(huge, 10.0f * t->preferredWidth(), 0.02f * huge);
}

TEST(Text, ARimGrowsEachGlyphByItsWidthAllRoundAndFadesAsOneLayer) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font);
    // Coverage summed along one row or column of a glyph's texels, in pixels.
    auto run = [&](const Font::Glyph& g, bool row) {
        Texture& a = *font->atlas();
        float sum = 0.0f;
        const int n = row ? g.width : g.height;
        for (int i = 0; i < n; ++i) {
            const int x = g.atlasX + (row ? i : g.width / 2);
            const int y = g.atlasY + (row ? g.height / 2 : i);
            sum += float(a.At(x, y)[3]) / 255.0f;
        }
        return sum;
    };
    // Across its middle an I has two edges, an O four (the rim also grows into the hole).
    for (const auto& [cp, edges] : {std::pair{std::uint32_t('I'), 2}, {std::uint32_t('O'), 4}}) {
        for (float rim : {1.5f, 6.0f}) {
            SCOPED_TRACE(testing::Message() << char(cp) << " rim " << rim);
            const Font::Glyph plain = *font->GetGlyph(cp, 80);
            const Font::Glyph* grown = font->GetRimGlyph(cp, 80, rim);
            ASSERT_TRUE(grown);
            EXPECT_EQ(font->GetRimGlyph(cp, 80, rim), grown);  // baked once
            // Standing where the glyph stands, framed by room for the rim.
            const int pad = grown->left - plain.left;
            EXPECT_LE(pad, -rim);
            EXPECT_EQ(grown->bottom - plain.bottom, pad);
            EXPECT_EQ(grown->width, plain.width - 2 * pad);
            // Straight across the middle, each edge has moved out by the rim.
            EXPECT_NEAR(run(*grown, true), run(plain, true) + float(edges) * rim, 0.3f);
            EXPECT_NEAR(run(*grown, false), run(plain, false) + float(edges) * rim, 0.3f);
        }
    }

    UiTestScene ui(1080, 1920);
    Text* t = Label(ui, "OK", TextAnchor::MiddleCenter);
    t->SetOutline({0.1f, 0.1f, 0.2f, 1.0f}, 6.0f);
    t->SetColor({1, 1, 1, 0.25f});
    UiDrawList list;
    BuildUiDrawList(ui.scene, list);
    // Both rims first, each once and as faded as the glyphs, then both glyphs.
    ASSERT_EQ(list.quads.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(list.quads[i].color.w, 0.25f);
    EXPECT_EQ(list.quads[0].color.x, 0.1f);
    EXPECT_EQ(list.quads[3].color.x, 1.0f);
}

TEST(Text, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\x97"
                         "b"),
              (std::vector<std::uint32_t>{'a', 0xD7, 'b'}));
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), (std::vector<std::uint32_t>{0x20AC}));
    EXPECT_EQ(DecodeUtf8("x\xC3"), (std::vector<std::uint32_t>{'x', 0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "a"),
              (std::vector<std::uint32_t>{0xFFFD, 'a'}));
}

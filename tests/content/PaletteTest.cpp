#include <gtest/gtest.h>

#include "content/Palette.h"

using content::Palette;

namespace {

const glm::vec4 kOrange(1.0f, 148 / 255.0f, 0.0f, 1.0f);
const glm::vec4 kBlue(2 / 255.0f, 143 / 255.0f, 208 / 255.0f, 1.0f);
const glm::vec4 kRed(231 / 255.0f, 0.0f, 20 / 255.0f, 1.0f);
const glm::vec4 kPurple(190 / 255.0f, 64 / 255.0f, 1.0f, 1.0f);
const glm::vec4 kYellow(1.0f, 253 / 255.0f, 37 / 255.0f, 1.0f);

// What the game writes (or leaves at the template's value) and the colour that must show.
struct Case {
    const char* what;
    float uvOffset;
    float texAtten;
    glm::vec4 expect;
};

TEST(Palette, EveryColouredObjectShowsItsColour) {
    const float yellowOffset = Palette::kYellowUvOffset;
    const float gate = Palette::kGateTemplateTexAtten;
    const float bridge = Palette::kBridgeTemplateTexAtten;
    const Case cases[] = {
        {"orange gate door", 0.0f, 0.7f, kOrange},
        {"orange gate frame", 0.0f, 0.9f, kOrange},
        {"blue gate door", 0.125f, 0.7f, kBlue},
        {"blue gate frame", 0.125f, 0.9f, kBlue},
        {"red gate", 0.0f, gate, kRed},
        {"purple gate", 0.125f, gate, kPurple},
        {"yellow gate", yellowOffset, gate, kYellow},
        {"yellow gate at 0.25", 0.25f, gate, kYellow},
        {"red bridge", 0.0f, 0.8f, kRed},
        {"blue bridge", 0.125f, 0.8f, kBlue},
        {"orange bridge", 0.0f, bridge, kOrange},
        {"purple bridge", 0.125f, bridge, kPurple},
        {"yellow bridge", yellowOffset, bridge, kYellow},
        {"plank 0", 0.0f, Palette::kCanonicalTexAtten, kOrange},
        {"plank 1", 0.125f, Palette::kCanonicalTexAtten, kBlue},
        {"plank 2", 0.25f, Palette::kCanonicalTexAtten, kRed},
        {"plank 3", 0.375f, Palette::kCanonicalTexAtten, kPurple},
        {"plank 4", 0.5f, Palette::kCanonicalTexAtten, kYellow},
        {"yellow switch sign", yellowOffset, 1.0f, kYellow},
        {"orange package box", 0.0f, 0.75f, kOrange},
        {"blue package box", 0.125f, 0.75f, kBlue},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Palette::ColorAt(Palette::kMeshU + c.uvOffset, c.texAtten), c.expect) << c.what;
    }
}

TEST(Palette, TextureMatchesTheLookupAndSwatchesHitTheirCells) {
    const auto tex = Palette::Texture();
    ASSERT_EQ(tex->width, Palette::kColumns);
    ASSERT_EQ(tex->height, Palette::kRows);
    EXPECT_FALSE(tex->filterLinear);
    EXPECT_EQ(Palette::Texture(), tex);  // shared
    for (int row = 0; row < Palette::kRows; ++row) {
        for (int col = 0; col < Palette::kColumns; ++col) {
            const glm::vec4 c = Palette::ColorAt(Palette::kMeshU + Palette::ColumnOffset(col),
                                                 Palette::RowTexAtten(row));
            const std::uint8_t* px = tex->At(col, row);
            EXPECT_EQ(px[0], static_cast<std::uint8_t>(c.x * 255.0f + 0.5f)) << col << "," << row;
            EXPECT_EQ(px[3], 255);
        }
    }
    // Neutral swatches are not interactive colours.
    const glm::vec4 sand =
        Palette::ColorAt(Palette::kMeshU + Palette::kSandTop.uvOffsetX, Palette::kSandTop.texAtten);
    for (glm::vec4 c : {kOrange, kBlue, kRed, kPurple, kYellow})
        EXPECT_NE(sand, c);
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/ui/Sprites.h"

using namespace engine;

namespace {

// Alpha of a texel given as fractions of the texture's size.
int AlphaAt(const Sprite& s, float fx, float fy) {
    Texture& t = *s.texture;
    return t.At(int(fx * float(t.width - 1)), int(fy * float(t.height - 1)))[3];
}

}  // namespace

TEST(Sprites, ShapesAreDrawnInsideTransparentMargins) {
    struct Case {
        const char* name;
        Sprite sprite;
        float insideX, insideY;  // a point that must be covered
    };
    const Case cases[] = {
        {"circle", Sprites::Circle(), 0.5f, 0.5f},
        {"ring", Sprites::Ring(0.2f), 0.5f, 0.95f},
        {"coin", Sprites::Coin(), 0.5f, 0.5f},
        {"pause", Sprites::Icon(SpriteIcon::Pause), 0.35f, 0.5f},
        {"gear", Sprites::Icon(SpriteIcon::Gear), 0.5f, 0.2f},
        {"music", Sprites::Icon(SpriteIcon::MusicNote), 0.29f, 0.23f},
        {"vibration", Sprites::Icon(SpriteIcon::Vibration), 0.5f, 0.25f},
        {"star", Sprites::Icon(SpriteIcon::Star), 0.5f, 0.5f},
        {"close", Sprites::Icon(SpriteIcon::Close), 0.5f, 0.5f},
        {"arrow", Sprites::Icon(SpriteIcon::Arrow), 0.5f, 0.8f},
        {"hand", Sprites::Icon(SpriteIcon::Hand), 0.47f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.sprite);
        EXPECT_GT(AlphaAt(c.sprite, c.insideX, c.insideY), 200);
        EXPECT_EQ(AlphaAt(c.sprite, 0.0f, 0.0f), 0);
        EXPECT_EQ(AlphaAt(c.sprite, 1.0f, 1.0f), 0);
    }
    // Holes stay open: the gear's centre, the ring's centre.
    EXPECT_EQ(AlphaAt(Sprites::Icon(SpriteIcon::Gear), 0.5f, 0.5f), 0);
    EXPECT_EQ(AlphaAt(Sprites::Ring(0.2f), 0.5f, 0.5f), 0);
    // The coin is gold, not white: red above blue.
    const std::uint8_t* px = Sprites::Coin().texture->At(80, 20);
    EXPECT_GT(px[0], px[2] + 100);
}

TEST(Sprites, PanelShadowFallsBelowTheBody) {
    const Sprite s = Sprites::RoundedPanel(40, 18, 8);
    const Texture& t = *s.texture;
    const int margin = int(s.outset.x);
    EXPECT_EQ(margin, 26);
    // Inside the body: opaque white.
    const std::uint8_t* body = s.texture->At(t.width / 2, t.height / 2);
    EXPECT_EQ(body[3], 255);
    EXPECT_EQ(body[0], 255);
    // Just outside the bottom edge is darker and more opaque than just outside the top edge.
    const std::uint8_t* below = s.texture->At(t.width / 2, margin - 6);
    const std::uint8_t* above = s.texture->At(t.width / 2, t.height - margin + 6);
    EXPECT_GT(below[3], above[3]);
    EXPECT_LT(below[0], 40);
}

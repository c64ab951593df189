#include <gtest/gtest.h>

#include "engine/backend/gl/GlScreenCover.h"

using engine::gl::ScreenCover;

TEST(GlScreenCover, CoversWhatTheUnionOfItsRectanglesHolds) {
    ScreenCover cover;
    EXPECT_FALSE(cover.Covers({1, 1}, {2, 2}));
    // A panel cut around a button in its middle, the button drawn on its own; and a stray
    // empty rectangle, which holds nothing.
    cover.Set({{0, 0, 100, 40},
               {0, 60, 100, 100},
               {0, 40, 30, 60},
               {70, 40, 100, 60},
               {30, 40, 70, 60},
               {50, 50, 50, 90}});
    struct Case {
        glm::vec2 lo, hi;
        bool covered;
    };
    const Case cases[] = {
        {{10, 10}, {90, 90}, true},       // across every piece
        {{0, 0}, {100, 100}, true},       // the whole panel, edges on edges
        {{30, 40}, {70, 60}, true},       // the button alone
        {{-1, 10}, {20, 20}, false},      // a pixel past the left
        {{10, 10}, {20, 100.5f}, false},  // past the top
        {{40, 45}, {40, 45}, true},       // a point inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(cover.Covers(c.lo, c.hi), c.covered) << c.lo.x << "," << c.lo.y;

    // Without the button, the hole shows through.
    cover.Set({{0, 0, 100, 40}, {0, 60, 100, 100}, {0, 40, 30, 60}, {70, 40, 100, 60}});
    EXPECT_FALSE(cover.Covers({10, 10}, {90, 90}));
    EXPECT_FALSE(cover.Covers({35, 45}, {36, 46}));
    EXPECT_TRUE(cover.Covers({72, 10}, {90, 90}));
    cover.Set({});
    EXPECT_TRUE(cover.empty());
    EXPECT_FALSE(cover.Covers({10, 10}, {20, 20}));
}

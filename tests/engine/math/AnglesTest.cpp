/*
 * Checks the angle and rounding helpers against tables of inputs and expected results, streaming
 * the inputs into a failure so the bad row can be found.
 */
#include <gtest/gtest.h>

#include "engine/math/Angles.h"
#include "engine/math/Rounding.h"

using namespace engine::math;

TEST(Angles, Wrap) {
    struct Case {
        float t, length, expected;
    };
    const Case cases[] = {
        {0.0f, 360.0f, 0.0f},     {360.0f, 360.0f, 0.0f},  {370.0f, 360.0f, 10.0f},
        {-10.0f, 360.0f, 350.0f}, {-720.0f, 360.0f, 0.0f}, {5.5f, 2.0f, 1.5f},
        {-0.5f, 2.0f, 1.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Wrap(c.t, c.length), c.expected) << c.t;
    // A value a hair below zero must not come back as a negative number.
    const float w = Wrap(-1e-9f, 360.0f);
    EXPECT_GE(w, 0.0f);
    // The upper bound is inclusive because 360 - 1e-9 rounds to exactly 360 in a float.
    EXPECT_LE(w, 360.0f);
}

TEST(Angles, AngleDiffIsTheSignedSmallestTurn) {
    struct Case {
        float from, to, expected;
    };
    // Half turns come out as +180 in both directions, and inputs may lie outside one turn: 0 to
    // -450 is the same as 0 to -90.
    const Case cases[] = {
        {0, 90, 90},    {90, 0, -90},   {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {180, 0, 180},
        {0, 181, -179}, {-90, 90, 180}, {720, 30, 30}, {0, -450, -90}, {45, 45, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AngleDiff(c.from, c.to), c.expected) << c.from << " -> " << c.to;
}

TEST(Angles, AngleLerpTakesTheShortWayAndClampsT) {
    struct Case {
        float from, to, t, expected;
    };
    // Results are not wrapped: 350 towards 10 is a turn of +20, so halfway is 350 + 10 = 360, not
    // 0.
    const Case cases[] = {
        {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.25f, 22.5f},
        {0, 90, -1.0f, 0},    {0, 90, 2.0f, 90},  {270, 0, 1.0f, 360},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AngleLerp(c.from, c.to, c.t), c.expected) << c.from << " " << c.to;
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float x, expected;
    };
    const Case cases[] = {
        {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {-0.5f, 0},  {1.5f, 2},
        {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {0, 0},    {-3.5f, -4}, {1e8f, 1e8f},
    };
    for (const Case& c : cases) {
        // Float equality treats -0 and 0 as equal, so the row for -0.5 accepts either sign of
        // zero.
        EXPECT_EQ(RoundHalfEven(c.x), c.expected) << c.x;
        EXPECT_EQ(RoundToInt(c.x), static_cast<int>(c.expected)) << c.x;
    }
}

/*
 * Holds two floating-point remainder functions to exact results, bit for bit rather than within a
 * tolerance. FmodPositive is measured against std::fmod, and FmodPositiveFollowing, which carries
 * a turn count between calls, is then measured against FmodPositive. Both tests mix chosen edge
 * values with many seeded random ones.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/math/Rounding.h"

namespace {

void ExpectSameAsFmod(float x, float y) {
    const float want = std::fmod(x, y);
    const float got = engine::math::FmodPositive(x, y);
    // NaN compares unequal to itself and has many bit patterns, so it is only required that both
    // results are NaN.
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << x << " mod " << y;
    } else {
        // Comparing bits also tells -0 from 0, which float equality would not.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
            << x << " mod " << y << ": " << got << " against " << want;
    }
}

}  // namespace

TEST(FmodPositive, GivesFmodsBitsForAnimationClocksAndEveryEdge) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The rows cover exact multiples, a value one float below two periods, huge quotients, and
    // arguments that are negative, infinite, NaN, zero or denormal. fmod keeps the sign of x, so
    // -1 mod 2 stays -1, while 30 mod infinity is 30.
    const std::vector<std::pair<float, float>> edges = {
        {0.0f, 1.6f},        {1.6f, 1.6f},
        {3.2f, 1.6f},        {4.8f, 1.6f},
        {0.0001f, 0.0001f},  {1000.0f, 0.0001f},
        {1e9f, 0.33f},       {1e30f, 0.33f},
        {30.0f, inf},        {inf, 1.0f},
        {nan, 1.0f},         {1.0f, nan},
        {1.0f, 0.0f},        {1.0f, -2.0f},
        {-1.0f, 2.0f},       {-0.0f, 2.0f},
        {1.0f, tiny},        {tiny, 1.0f},
        {16777216.0f, 3.0f}, {std::nextafter(3.2f, 0.0f), 1.6f},
        {7.0f, 0.7f},        {0.30000001f, 0.1f},
    };
    for (const auto& [x, y] : edges)
        ExpectSameAsFmod(x, y);

    std::mt19937 random(12345);
    std::uniform_real_distribution<float> time(0.0f, 3600.0f);
    // Drawing the exponent instead of the period spreads periods evenly over the magnitudes from
    // 0.0001 to 100.
    std::uniform_real_distribution<float> exponent(-4.0f, 2.0f);
    for (int i = 0; i < 200000; ++i)
        ExpectSameAsFmod(time(random), std::pow(10.0f, exponent(random)));
}

// A looping clock wrapped every frame, the way an animator does, with the period changing
// under it and the clock jumping back and forth: each answer has FmodPositive's bits.
TEST(FmodPositive, FollowingAClockGivesTheSameBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One count serves every call in this test and is not reset when the period or the clock
    // changes, so a count left by earlier arguments must not alter an answer.
    double turns = 0.0;
    auto expectSame = [&](float x, float y) {
        const float want = engine::math::FmodPositive(x, y);
        const float got = engine::math::FmodPositiveFollowing(x, y, turns);
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << x << " mod " << y;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
                << x << " mod " << y << ": " << got << " against " << want;
        }
    };
    for (const float period : {0.4f, 1.6f, 0.32f, 0.0001f, 0.33f}) {
        float time = 0.0f;
        for (int frame = 0; frame < 20000; ++frame) {
            // A frame crosses about 167 periods when the period is 0.0001, but only a fraction of
            // one when it is 1.6.
            time += 1.0f / 60.0f;
            expectSame(time, period);
        }
    }
    std::mt19937 random(777);
    std::uniform_real_distribution<float> time(-10.0f, 1e7f);
    std::uniform_real_distribution<float> exponent(-4.0f, 2.0f);
    for (int i = 0; i < 100000; ++i)
        expectSame(time(random), std::pow(10.0f, exponent(random)));
    // These run last and in sequence, so ordinary pairs such as 3.2 and 1.6 also show that an
    // earlier infinite or NaN argument did not spoil the carried count.
    for (const auto& [x, y] :
         std::vector<std::pair<float, float>>{{1e30f, 0.33f},
                                              {inf, 1.0f},
                                              {nan, 1.0f},
                                              {1.0f, nan},
                                              {1.0f, 0.0f},
                                              {5.0f, -2.0f},
                                              {-0.0f, 2.0f},
                                              {3.2f, 1.6f},
                                              {1.0f, std::numeric_limits<float>::denorm_min()}})
        expectSame(x, y);
}

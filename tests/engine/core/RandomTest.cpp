/*
 * Checks that a borrowed generator yields the same numbers as the global functions and leaves the
 * global state at the same point. Both runs start from one saved state and make identical draws,
 * once seeded and once from a default state.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The same mix of draws, from the global generator or from a borrowed one.
template <class Draw>
std::vector<float> Draws(Draw&& draw) {
    std::vector<float> out;
    for (int i = 0; i < 200; ++i) {
        out.push_back(draw.value());
        out.push_back(draw.Range(-2.5f, 7.0f));
        // When i is a multiple of 17 both bounds are 3, so an empty range is drawn as well.
        out.push_back(static_cast<float>(draw.Range(3, 3 + i % 17)));
    }
    return out;
}

// Gives the static functions the shape of an object, so Draws can take either source.
struct Global {
    float value() { return engine::Random::value(); }
    float Range(float a, float b) { return engine::Random::Range(a, b); }
    std::int32_t Range(std::int32_t a, std::int32_t b) { return engine::Random::Range(a, b); }
};

TEST(Random, ABorrowedGeneratorDrawsAsTheGlobalOneAndLeavesItWhereItWouldBe) {
    for (const bool seeded : {true, false}) {
        engine::Random::InitState(1234);
        engine::Random::State start = engine::Random::state();
        if (!seeded) start = {};  // never seeded: the first draw seeds with 0
        engine::Random::SetState(start);
        const std::vector<float> global = Draws(Global{});
        const engine::Random::State after = engine::Random::state();

        engine::Random::SetState(start);
        std::vector<float> borrowed;
        {
            // The inner block ends the borrowing before the global state is compared below.
            engine::Random::Borrowed random;
            borrowed = Draws(random);
        }
        EXPECT_EQ(borrowed, global) << (seeded ? "seeded" : "unseeded");
        EXPECT_TRUE(engine::Random::state() == after) << (seeded ? "seeded" : "unseeded");
    }
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/math/Euler.h"
#include "engine/math/LastRotation.h"

using engine::math::LastRotation;

// Each angle gets the rotation made for it, whether it repeats the last one or not; a new
// angle is never answered with the last rotation, not even -0 for 0.
TEST(LastRotation, GivesWhatItsMakerGivesForEachAngleAndMakesOnlyOnChange) {
    LastRotation last;
    int made = 0;
    const auto make = [&made](float degrees) {
        ++made;
        return engine::math::YawRotation(degrees);
    };
    const float angles[] = {3.0f, 3.0f, 3.0f, 4.5f, 3.0f, 0.0f, -0.0f, -0.0f};
    const int madeAfter[] = {1, 1, 1, 2, 3, 4, 5, 5};
    for (std::size_t i = 0; i < std::size(angles); ++i) {
        const glm::quat q = last.For(angles[i], make);
        const glm::quat expected = engine::math::YawRotation(angles[i]);
        EXPECT_EQ(q, expected) << i;
        EXPECT_EQ(made, madeAfter[i]) << i;
    }
}

/*
 * Pins down the Euler angle convention by turning degrees into quaternions, rotating known axes
 * and reading the angles back. Different angle triples can describe one rotation, so the tests
 * compare angles modulo 360 where the triple is predictable and compare rotations where it is not.
 * The two helpers carry those two kinds of comparison.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Euler.h"

using namespace engine::math;

namespace {

// Same rotation: q and −q are equal rotations.
::testing::AssertionResult SameRotation(glm::quat a, glm::quat b) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // and its absolute value ignores the sign. The tolerance of 1e-5 lets through a difference of
    // about half a degree.
    const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "|dot| = " << d;
}

void ExpectAngles(glm::vec3 actual, glm::vec3 expected) {
    for (int i = 0; i < 3; ++i) {
        // 359.9999 and 0 are the same angle.
        float d = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        // Takes the shorter way round the circle, so a difference of 359.9999 counts as 0.0001.
        d = std::min(d, 360.0f - d);
        EXPECT_LT(d, 1e-3f) << "axis " << i << ": " << actual[i] << " vs " << expected[i];
    }
}

}  // namespace

TEST(Euler, AppliesZThenXThenY) {
    const glm::vec3 e(30.0f, 45.0f, 60.0f);
    // A quaternion product applies its rightmost factor first, so this turns about z, then x, then
    // y.
    const glm::quat expected = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1));
    EXPECT_TRUE(SameRotation(EulerToQuat(e), expected));
    ExpectAngles(QuatToEuler(EulerToQuat(e)), e);
}

TEST(Euler, QuarterTurnAboutYTakesForwardToRight) {
    const glm::vec3 v = EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);
    EXPECT_TRUE(SameRotation(YawRotation(90.0f), EulerToQuat({0, 90, 0})));
    // +90 about x tips forward down; +90 about z turns right into up.
    const glm::vec3 down = EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(down.y, -1.0f, 1e-6f);
    const glm::vec3 up = EulerToQuat({0, 0, 90}) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
}

TEST(Euler, ReadsBackInZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    const Case cases[] = {
        {{-30, -45, -60}, {330, 315, 300}}, {{0, -90, 0}, {0, 270, 0}},
        {{10, 370, 725}, {10, 10, 5}},      {{0, 0, 0}, {0, 0, 0}},
        {{89, 179, -179}, {89, 179, 181}},
    };
    for (const Case& c : cases) {
        const glm::vec3 back = QuatToEuler(EulerToQuat(c.in));
        for (int i = 0; i < 3; ++i) {
            // The range needs its own check because ExpectAngles would also accept -30 for 330.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        ExpectAngles(back, c.out);
    }
}

TEST(Euler, GimbalLockKeepsTheRotation) {
    // Looking straight down or up, y and z turn about one axis; the read-back puts it in y.
    ExpectAngles(QuatToEuler(EulerToQuat({90, 0, 0})), {90, 0, 0});
    ExpectAngles(QuatToEuler(EulerToQuat({270, 0, 0})), {270, 0, 0});
    // With x at 90 the z turn acts as an opposite turn about y, so (90, 30, 20) equals (90, 10,
    // 0); with x at -90 the two add up, so (-90, 10, 50) equals (-90, 60, 0).
    for (const glm::vec3 e :
         {glm::vec3(90, 30, 20), glm::vec3(-90, 10, 50), glm::vec3(90, 0, 45)}) {
        const glm::vec3 back = QuatToEuler(EulerToQuat(e));
        EXPECT_NEAR(back.z, 0.0f, 1e-3f);
        EXPECT_TRUE(SameRotation(EulerToQuat(back), EulerToQuat(e))) << e.x << " " << e.y;
    }
}

TEST(Euler, AnglesBeyondNinetyComeBackAsAnEqualRotation) {
    for (const glm::vec3 e :
         {glm::vec3(200, 0, 0), glm::vec3(120, 45, 10), glm::vec3(-100, 0, 30)}) {
        const glm::vec3 back = QuatToEuler(EulerToQuat(e));
        // The read-back keeps x within a quarter turn of level by using the equal triple (180 - x,
        // y + 180, z + 180): an x of 200 becomes -20, reported as 340.
        EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f) << back.x;
        EXPECT_TRUE(SameRotation(EulerToQuat(back), EulerToQuat(e)));
    }
}

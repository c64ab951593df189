#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Angles.h"
#include "engine/math/Damping.h"

using namespace engine::math;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Number of the first step after which |value| is within tolerance of 0.
int StepsToSettle(float start, float smoothTime, float tolerance) {
    float x = start;
    float v = 0.0f;
    for (int step = 1; step < 10000; ++step) {
        x = SmoothDamp(x, 0.0f, v, smoothTime, kDt);
        if (std::abs(x) <= tolerance) return step;
    }
    return -1;
}

int VectorStepsToSettle(glm::vec3 start, float smoothTime, float tolerance) {
    glm::vec3 p = start;
    glm::vec3 v(0.0f);
    for (int step = 1; step < 10000; ++step) {
        p = SmoothDamp(p, glm::vec3(0.0f), v, smoothTime, kDt);
        if (glm::length(p) <= tolerance) return step;
    }
    return -1;
}

}  // namespace

TEST(MoveTowards, MovesByAtMostMaxDeltaAndLandsExactly) {
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, -1.0f, 0.3f), -0.3f);
    EXPECT_EQ(MoveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    EXPECT_EQ(MoveTowards(1.0f, 1.0f, 0.0f), 1.0f);

    const glm::vec3 target(3.0f, 0.0f, 4.0f);
    const glm::vec3 step = MoveTowards(glm::vec3(0.0f), target, 1.0f);
    EXPECT_NEAR(glm::length(step), 1.0f, 1e-6f);
    EXPECT_NEAR(step.x, 0.6f, 1e-6f);
    EXPECT_NEAR(step.z, 0.8f, 1e-6f);
    // The last step lands on the target bit for bit, not a rounding error short of it.
    glm::vec3 p(0.0f);
    for (int i = 0; i < 6; ++i)
        p = MoveTowards(p, target, 1.0f);
    EXPECT_EQ(p, target);
}

TEST(SmoothDamp, SettlingStepsAtSixtyFramesPerSecond) {
    EXPECT_EQ(StepsToSettle(1.0f, 0.25f, 0.05f), 36);
    EXPECT_EQ(StepsToSettle(2.0f, 0.25f, 0.05f), 42);
    EXPECT_EQ(VectorStepsToSettle({1.0f, 0.0f, 0.0f}, 0.25f, 0.05f), 36);
    EXPECT_EQ(VectorStepsToSettle({0.0f, 1.2f, -1.6f}, 0.25f, 0.05f), 42);

    // A 90-degree turn back to 0 settles within half a degree on step 55.
    float angle = 90.0f;
    float vel = 0.0f;
    int angleSteps = -1;
    for (int step = 1; step < 1000 && angleSteps < 0; ++step) {
        angle = SmoothDampAngle(angle, 0.0f, vel, 0.25f, kDt);
        if (std::abs(AngleDiff(angle, 0.0f)) <= 0.5f) angleSteps = step;
    }
    EXPECT_EQ(angleSteps, 55);

    // Five full turns unwinding with smoothing time 0.35 stop on step 139.
    EXPECT_EQ(StepsToSettle(1800.0f, 0.35f, 0.05f), 139);
}

TEST(SmoothDamp, OneStepMatchesTheFormulaWorkedByHand) {
    // S = 0.5, dt = 0.1: ω = 4, x = 0.4, e = 1 / (1.4 + 0.0768 + 0.01504) = 0.670462...
    // change = 1, temp = 0.4, velocity = (0 − 1.6) × e, result = 0 + 1.4 × e.
    float v = 0.0f;
    const float r = SmoothDamp(1.0f, 0.0f, v, 0.5f, 0.1f);
    const double e = 1.0 / (1.0 + 0.4 + 0.48 * 0.16 + 0.235 * 0.064);
    EXPECT_NEAR(r, 1.4 * e, 1e-6);
    EXPECT_NEAR(v, -1.6 * e, 1e-6);
}

TEST(SmoothDamp, SpeedLimitCapsTheChange) {
    // With M = 1 and S = 0.5 the step acts as if the target were only 0.5 away.
    float limited = 0.0f;
    float free = 0.0f;
    const float a = SmoothDamp(10.0f, 0.0f, limited, 0.5f, 0.1f, 1.0f);
    const float b = SmoothDamp(0.5f, 0.0f, free, 0.5f, 0.1f);
    EXPECT_NEAR(a, 9.5f + b, 1e-5f);
    EXPECT_NEAR(limited, free, 1e-6f);

    glm::vec3 vel(0.0f);
    const glm::vec3 p = SmoothDamp(glm::vec3(0, 0, 10), glm::vec3(0.0f), vel, 0.5f, 0.1f, 1.0f);
    EXPECT_NEAR(p.z, 9.5f + b, 1e-5f);
    EXPECT_NEAR(vel.z, free, 1e-6f);
}

TEST(SmoothDamp, OvershootLandsOnTheTargetWithZeroVelocity) {
    // A large velocity towards the target carries the plain step past it.
    float v = -100.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 0.0f, v, 0.25f, kDt), 0.0f);
    EXPECT_EQ(v, 0.0f);
    // Approaching from below.
    v = 100.0f;
    EXPECT_EQ(SmoothDamp(-1.0f, 0.0f, v, 0.25f, kDt), 0.0f);
    EXPECT_EQ(v, 0.0f);
    // Moving away from the target is no overshoot.
    v = 100.0f;
    EXPECT_GT(SmoothDamp(1.0f, 0.0f, v, 0.25f, kDt), 1.0f);
    EXPECT_NE(v, 0.0f);

    glm::vec3 vel(0.0f, 0.0f, -100.0f);
    const glm::vec3 goal(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(SmoothDamp(glm::vec3(0, 0, 1), goal, vel, 0.25f, kDt), goal);
    EXPECT_EQ(vel, glm::vec3(0.0f));
    // Sideways velocity past the goal's plane is not an overshoot for the vector form.
    vel = glm::vec3(100.0f, 0.0f, 0.0f);
    const glm::vec3 side = SmoothDamp(glm::vec3(0, 0, 1), goal, vel, 0.25f, kDt);
    EXPECT_GT(side.x, 1.0f);
    EXPECT_GT(side.z, 0.0f);
}

TEST(SmoothDamp, TinySmoothTimeIsClampedNotDividedByZero) {
    float v = 0.0f;
    const float r = SmoothDamp(1.0f, 0.0f, v, 0.0f, kDt);
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(r, 0.0f, 1e-3f);
}

TEST(SmoothDampAngle, TurnsTheShortWayRound) {
    // From 350 towards 10 the goal is 370, not −340.
    float v = 0.0f;
    float a = 350.0f;
    for (int i = 0; i < 600; ++i)
        a = SmoothDampAngle(a, 10.0f, v, 0.25f, kDt);
    EXPECT_NEAR(a, 370.0f, 1e-3f);
    v = 0.0f;
    EXPECT_GT(SmoothDampAngle(350.0f, 10.0f, v, 0.25f, kDt), 350.0f);
}

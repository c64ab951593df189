/*
 * Steps values towards a target, either at a capped distance or as a damped spring. Both
 * SmoothDamp forms take their decay from DecayFor, limit the distance to the target, advance
 * velocity and position together, then snap if the step passed the goal. The caller keeps the
 * velocity between calls, and the angle form reuses the scalar one.
 */
#include "engine/math/Damping.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Angles.h"

namespace engine::math {
namespace {

// The shared part of both forms: ω and the decay factor e of one step.
struct Decay {
    float omega;
    float e;
};

Decay DecayFor(float& smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

float MoveTowards(float current, float target, float maxDelta) {
    const float d = target - current;
    if (std::abs(d) <= maxDelta) return target;
    return current + std::copysign(maxDelta, d);
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float dist = glm::length(d);
    // The zero test prevents a division by zero when maxDelta is negative.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    const Decay k = DecayFor(smoothTime, deltaTime);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    // Pulls the working target closer when the limit applies: from 0 towards 100 with maxSpeed 10
    // and smoothTime 0.5, it becomes 5. The overshoot test still needs the real goal.
    target = current - change;

    const float temp = (velocity + k.omega * change) * deltaTime;
    velocity = (velocity - k.omega * temp) * k.e;
    float result = target + (change + temp) * k.e;

    if ((goal - current > 0.0f) == (result > goal)) {
        result = goal;
        velocity = 0.0f;
    }
    return result;
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
    const Decay k = DecayFor(smoothTime, deltaTime);
    const glm::vec3 goal = target;
    const float maxChange = maxSpeed * smoothTime;
    glm::vec3 change = current - target;
    const float len = glm::length(change);
    if (len > maxChange) change *= maxChange / len;
    target = current - change;

    const glm::vec3 temp = (velocity + k.omega * change) * deltaTime;
    velocity = (velocity - k.omega * temp) * k.e;
    glm::vec3 result = target + (change + temp) * k.e;

    // A positive dot product means the result lies beyond the goal as seen from current.
    if (glm::dot(goal - current, result - goal) > 0.0f) {
        result = goal;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
    // Going from 350 to 10 aims at 370, so the result can exceed 360.
    return SmoothDamp(current, current + AngleDiff(current, target), velocity, smoothTime,
                      deltaTime, maxSpeed);
}

}  // namespace engine::math

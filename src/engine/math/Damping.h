#pragma once

#include <limits>

#include <glm/glm.hpp>

namespace engine::math {

/// No speed limit for the smooth-damp steps.
inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

/// Moves by at most maxDelta towards target and lands exactly on it.
float MoveTowards(float current, float target, float maxDelta);
/// Moves by a distance of at most maxDelta towards target and lands exactly on it.
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);

/// One critically damped step towards target with smoothing time smoothTime (seconds), the
/// velocity carried from call to call, and a speed limit. A step that would pass the target
/// lands on it and zeroes the velocity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kNoSpeedLimit);
/// The vector form: the speed limit applies to the length of the change.
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = kNoSpeedLimit);
/// SmoothDamp in degrees towards the equivalent of target closest to current; the result is not
/// wrapped.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = kNoSpeedLimit);

}  // namespace engine::math

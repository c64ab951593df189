#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

/// Rotation from Euler angles in degrees: z first, then x, then y (q = Ry * Rx * Rz).
glm::quat EulerToQuat(glm::vec3 degrees);
/// Euler angles in degrees of a rotation, each in [0, 360), in the convention above.
glm::vec3 QuatToEuler(glm::quat q);
/// A turn of the given degrees about the world's vertical axis; +90 takes +z to +x.
glm::quat YawRotation(float degrees);

}  // namespace engine::math

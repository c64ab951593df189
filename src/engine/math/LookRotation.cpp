#include "engine/math/LookRotation.h"

#include <cmath>

namespace engine::math {

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    const float len = glm::length(forward);
    if (!(len > 1e-12f)) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Up gives no sideways direction; borrow the world axis least aligned with forward.
        const glm::vec3 other = std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
        x = glm::cross(other, z);
    }
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace engine::math

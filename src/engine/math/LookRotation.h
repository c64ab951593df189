#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

/// The rotation that turns +z onto forward and +y as near to up as forward allows. When up is
/// parallel to forward, any up square to forward is taken.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));

}  // namespace engine::math

#pragma once

#include <glm/glm.hpp>

namespace engine {

class BoxCollider;
class Node;

/// What a cast hit. The pointers are valid for the calling frame only; keep a Handle to hold on.
struct RaycastHit {
    BoxCollider* collider = nullptr;
    Node* node = nullptr;
    /// World point where the segment enters the collider.
    glm::vec3 point{0.0f};
    /// Unit world normal of the face entered.
    glm::vec3 normal{0.0f};
    /// World distance from the segment's start to point.
    float distance = 0.0f;
};

}  // namespace engine

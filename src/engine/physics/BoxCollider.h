#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

/// A box for line casts: centre and size in the node's local space, so it turns and scales with
/// the node. The node's layer is the collider's layer; a disabled collider is never hit.
class BoxCollider final : public Component {
  public:
    BoxCollider() = default;
    BoxCollider(glm::vec3 center, glm::vec3 size, bool isTrigger = false)
        : center(center), size(size), isTrigger(isTrigger) {}
    ~BoxCollider() override;

    void Awake() override;
    void OnDestroy() override;

    /// Whether a cast may hit it now: enabled, awake, on an active node that is not going away.
    bool Castable() const;

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    /// Marks an overlap-only collider; line casts hit triggers like any other collider.
    bool isTrigger = false;

  private:
    void Unregister();

    Scene* registeredIn_ = nullptr;
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/Layers.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class BoxCollider;
class Scene;

/// Physics queries over the box colliders of a scene.
class Physics {
  public:
    /// The first collider along the segment from → to whose node's layer is in layerMask,
    /// triggers included. A collider that contains from is not hit; disabled colliders and
    /// colliders on inactive or dying nodes are never hit (a collider destroyed on its own stays
    /// hittable until the end of the frame). Equal distances go to the collider registered
    /// first.
    static std::optional<RaycastHit> Linecast(Scene& scene, glm::vec3 from, glm::vec3 to,
                                              LayerMask layerMask = Layers::kAll);

    /// Number of colliders registered in a scene (awake and not yet destroyed).
    static std::size_t ColliderCount(const Scene& scene);

  private:
    friend class BoxCollider;
    static void Register(Scene& scene, BoxCollider& collider);
    static void Unregister(Scene& scene, BoxCollider& collider);
};

}  // namespace engine

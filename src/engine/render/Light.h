#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

/// A directional light (the sun). It shines along its node's forward axis; the first active
/// one in a scene lights it.
class Light final : public Component {
  public:
    Light();
    ~Light() override;

    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;

    /// The direction the light travels, in world space (the node's forward axis).
    glm::vec3 direction() const;

    static const std::vector<Light*>& allLights();
};

}  // namespace engine

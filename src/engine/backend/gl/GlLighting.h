#pragma once

#include <glm/glm.hpp>

namespace engine {
class Scene;
}

namespace engine::gl {

/// The scene's sun and ambient light as the shaders take them.
struct GlLighting {
    glm::vec3 toLight{-0.5f, 0.8f, -0.35f};
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    glm::vec3 ambientSky{0.8f, 0.88f, 1.0f};
    glm::vec3 ambientGround{0.62f, 0.64f, 0.72f};

    /// From the scene's first active Light (a warm light from the upper left when it has
    /// none) and RenderSettings.
    static GlLighting FromScene(const Scene& scene);
};

}  // namespace engine::gl

#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace engine {
class Camera;
}

namespace engine::gl {

/// What one camera sees this frame, as the passes need it.
struct GlView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    /// x, y, width, height in render-target pixels.
    glm::ivec4 viewport{0};
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    /// Frustum planes (xyz normal pointing inside, w distance).
    std::array<glm::vec4, 6> planes{};

    /// The view of a camera drawing into a target of the given size.
    static GlView FromCamera(const Camera& camera, int targetWidth, int targetHeight);
    /// False when the box lies wholly outside the frustum.
    bool Sees(const Bounds& b) const;
    bool DrawsLayer(int layer) const {
        return layer < 0 || layer > 31 || (cullingMask >> layer) & 1u;
    }
};

}  // namespace engine::gl

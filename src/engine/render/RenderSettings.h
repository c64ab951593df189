#pragma once

#include <glm/glm.hpp>

namespace engine {

/// Scene-wide look shared by every camera: the ambient light and the sky gradient.
struct RenderSettings {
    /// Ambient light from above and from below; the toon shader blends them by the normal.
    static inline glm::vec3 ambientSkyColor{0.80f, 0.88f, 1.00f};
    static inline glm::vec3 ambientGroundColor{0.62f, 0.64f, 0.72f};
    /// Sky gradient behind everything: top of the screen and bottom of the screen.
    static inline glm::vec3 skyTopColor{0.47f, 0.74f, 0.95f};
    static inline glm::vec3 skyBottomColor{0.93f, 0.97f, 1.00f};
    /// Darkness of blob shadows (0 none, 1 black at the centre).
    static inline float blobShadowStrength = 0.35f;

    /// Back to the defaults above.
    static void Reset();
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

/// One textured, tinted quad of the overlay UI, in screen pixels (origin bottom left).
/// `corners` go bottom-left, bottom-right, top-right, top-left, so rotated and scaled elements
/// need nothing more. `texture` empty means plain colour.
struct UiQuad {
    glm::vec2 corners[4];
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    glm::vec4 color{1.0f};
    TextureRef texture;
    /// Whole screen pixels (x0, y0, x1, y1) outside which the quad may be left undrawn, when
    /// x1 > x0: the rest of it is drawn by a later plain quad of the very same pixels.
    glm::vec4 clip{0.0f};
};

/// Everything the overlay draws this frame, back to front. The UI module fills it; a backend
/// only has to draw quads in order with alpha blending.
struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

}  // namespace engine

#pragma once

#include <algorithm>
#include <cmath>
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

/// Drivers turn a colour into 8-bit channels differently on the plain and the textured paths
/// where a channel falls halfway between two steps (0.3 is 76.5 of 255); away from there both
/// round to the same step, so a textured quad may be drawn plain in such a colour only.
inline bool ClearOfRoundingTies(const glm::vec4& c) {
    for (int k = 0; k < 3; ++k) {
        const float x = std::clamp(c[k], 0.0f, 1.0f) * 255.0f;
        if (std::abs(x - std::floor(x) - 0.5f) < 0.1f) return false;
    }
    return true;
}

/// Everything the overlay draws this frame, back to front. The UI module fills it; a backend
/// only has to draw quads in order with alpha blending.
struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

}  // namespace engine

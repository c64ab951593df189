#pragma once

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

/// A picture for an image: a texture and the part of it to show. `border` (left, bottom, right,
/// top, in texture pixels) marks the corners that a sliced image keeps at their size;
/// `outset` (same order) is drawn outside the element's rectangle, e.g. a soft shadow, so the
/// rectangle itself is the visible body and the part that catches touches.
struct Sprite {
    TextureRef texture;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    glm::vec4 border{0.0f};
    glm::vec4 outset{0.0f};
    /// Texture pixels per canvas unit.
    float pixelsPerUnit = 1.0f;

    explicit operator bool() const { return texture != nullptr; }
    /// Size of the shown part in texture pixels.
    glm::vec2 pixelSize() const {
        if (!texture) return glm::vec2(0.0f);
        return (uvMax - uvMin) * glm::vec2(float(texture->width), float(texture->height));
    }
};

}  // namespace engine

#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned rectangle: corner (x, y) at the bottom left, then width and height.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges count as inside.
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

}  // namespace engine

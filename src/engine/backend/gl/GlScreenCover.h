#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine::gl {

/// The part of the screen under a set of rectangles, and whether it takes in the whole of
/// another rectangle. Exact for any union of upright rectangles: their edges cut the screen
/// into cells each wholly inside or wholly outside the union, so a panel cut into pieces around
/// its buttons still covers what lies behind it.
class ScreenCover {
  public:
    /// Rectangles as (x0, y0, x1, y1); empty ones are ignored.
    void Set(const std::vector<glm::vec4>& rects);
    bool empty() const { return covered_.empty(); }
    /// Whether the union holds every point of the rectangle lo..hi.
    bool Covers(glm::vec2 lo, glm::vec2 hi) const;

  private:
    std::vector<float> xs_, ys_;         // the cells' edges, sorted, without repeats
    std::vector<std::uint8_t> covered_;  // per cell, x fastest
};

}  // namespace engine::gl

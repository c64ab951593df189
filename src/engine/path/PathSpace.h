#pragma once

#include <cstdint>

namespace engine {

/// Where a Bezier path lives: free in three dimensions, or flattened onto the x–z plane (its
/// points' y dropped; the track's up is then the plane's normal).
enum class PathSpace : std::uint8_t { xyz, xz };

}  // namespace engine

#pragma once

#include <cmath>

namespace engine::math {

/// Nearest integer as a float, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
/// Written out rather than std::nearbyint so that no rounding-mode change elsewhere alters it.
inline float RoundHalfEven(float x) {
    const float f = std::floor(x);
    const float rest = x - f;
    if (rest > 0.5f) return f + 1.0f;
    if (rest < 0.5f) return f;
    return std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
}

/// RoundHalfEven as an int; the value must fit.
inline int RoundToInt(float x) {
    return static_cast<int>(RoundHalfEven(x));
}

}  // namespace engine::math

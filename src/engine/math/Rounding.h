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

/// std::fmod(x, y) for y > 0, bit for bit, in a few operations where fmodf walks the quotient
/// bit by bit (looping animation clocks call it every frame with ever larger times). The
/// remainder is exact in double: x and q * y are exact there for q below 2^29, and so is their
/// difference, a multiple of y's last digit below 2y; anything else takes std::fmod.
inline float FmodPositive(float x, float y) {
    if (x >= 0.0f && x < y) return x;
    if (!(x >= 0.0f && double(x) < double(y) * 536870912.0)) return std::fmod(x, y);
    const double q = std::floor(double(x) / double(y));
    double r = double(x) - q * double(y);
    if (r < 0.0)
        r += double(y);
    else if (r >= double(y))
        r -= double(y);
    return static_cast<float>(r);
}

/// FmodPositive for a clock that moves on a little at a time, bit for bit: `turns` keeps the
/// whole periods of the last answer (start it at 0), so that most calls are a multiply and a
/// subtract. x - turns * y is exact for any whole number of turns below 2^29 once x >= y (as in
/// FmodPositive), so when it lands in [0, y) it is the remainder.
inline float FmodPositiveFollowing(float x, float y, double& turns) {
    if (x >= 0.0f && x < y) return x;
    const double r = double(x) - turns * double(y);
    if (r >= 0.0 && r < double(y)) return static_cast<float>(r);
    const float m = FmodPositive(x, y);
    if (x >= 0.0f && double(x) < double(y) * 536870912.0)
        turns = (double(x) - double(m)) / double(y);
    return m;
}

}  // namespace engine::math

#include "engine/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

float Wrap(float t, float length) {
    // The clamp catches rounding: a t a hair below a multiple of length can give length itself
    // or a tiny negative value.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float AngleDiff(float from, float to) {
    float d = Wrap(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float AngleLerp(float from, float to, float t) {
    return from + AngleDiff(from, to) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace engine::math

/*
 * Evaluates a number by mode: a constant, a blend of two, or sorted keys searched for the pair
 * around t. Times outside the keys hold the nearest end value, and a curve without keys gives just
 * the multiplier.
 */
#include "engine/render/MinMaxCurve.h"

#include <algorithm>

namespace engine {

MinMaxCurve MinMaxCurve::Curve(std::vector<Key> keys, float multiplier) {
    MinMaxCurve c;
    c.mode = Mode::Curve;
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    c.keys = std::move(keys);
    c.multiplier = multiplier;
    return c;
}

float MinMaxCurve::Evaluate(float t, float lerp) const {
    switch (mode) {
        case Mode::Constant:
            return min;
        case Mode::TwoConstants:
            return min + (max - min) * lerp;
        case Mode::Curve:
            break;
    }
    if (keys.empty()) return multiplier;
    if (t <= keys.front().time) return keys.front().value * multiplier;
    if (t >= keys.back().time) return keys.back().value * multiplier;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            // Keys (0, 0) and (0.5, 10) with multiplier 2 at t = 0.25 give f = 0.5, then 5 * 2 =
            // 10.
            const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
            return (a.value + (b.value - a.value) * f) * multiplier;
        }
    }
    return keys.back().value * multiplier;
}

}  // namespace engine

/*
 * Picks a colour by mode: fixed, mixed from two, or interpolated between the sorted keys on either
 * side of t. Evaluate relies on the sort done in Gradient, so keys filled in directly must already
 * be in time order.
 */
#include "engine/render/MinMaxGradient.h"

#include <algorithm>

namespace engine {

MinMaxGradient MinMaxGradient::Gradient(std::vector<Key> keys) {
    MinMaxGradient g;
    g.mode = Mode::Gradient;
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    g.keys = std::move(keys);
    return g;
}

glm::vec4 MinMaxGradient::Evaluate(float t, float lerp) const {
    switch (mode) {
        case Mode::Color:
            return colorMin;
        case Mode::TwoColors:
            return glm::mix(colorMin, colorMax, lerp);
        case Mode::Gradient:
            break;
    }
    if (keys.empty()) return glm::vec4(1.0f);
    if (t <= keys.front().time) return keys.front().color;
    if (t >= keys.back().time) return keys.back().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            // Keys at 0.2 and 0.6 with t = 0.3 mix a quarter of b into a.
            return glm::mix(a.color, b.color, span > 0.0f ? (t - a.time) / span : 1.0f);
        }
    }
    return keys.back().color;
}

}  // namespace engine

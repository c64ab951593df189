#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// A colour that is a constant, a random pick between two colours, or a gradient over
/// normalised time (linear between keys, alpha included).
struct MinMaxGradient {
    enum class Mode : std::int32_t { Color, TwoColors, Gradient };
    struct Key {
        float time = 0.0f;  ///< 0..1
        glm::vec4 color{1.0f};
    };

    Mode mode = Mode::Color;
    glm::vec4 colorMin{1.0f};  ///< the colour, or one end of the random range
    glm::vec4 colorMax{1.0f};
    std::vector<Key> keys;  ///< sorted by time

    MinMaxGradient(glm::vec4 color = glm::vec4(1.0f))  // NOLINT: implicit
        : colorMin(color), colorMax(color) {}
    MinMaxGradient(glm::vec4 a, glm::vec4 b) : mode(Mode::TwoColors), colorMin(a), colorMax(b) {}
    static MinMaxGradient Gradient(std::vector<Key> keys);

    /// The colour at normalised time t; `lerp` (0..1) picks within a random range.
    glm::vec4 Evaluate(float t, float lerp = 0.0f) const;
};

}  // namespace engine

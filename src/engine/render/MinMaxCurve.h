#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// A number that is a constant, a random pick between two constants, or a curve over
/// normalised time (linear between keys). Particle settings use it for start values and
/// changes over a particle's life.
struct MinMaxCurve {
    enum class Mode : std::int32_t { Constant, TwoConstants, Curve };
    struct Key {
        float time = 0.0f;  ///< 0..1
        float value = 0.0f;
    };

    Mode mode = Mode::Constant;
    float min = 0.0f;  ///< the constant, or the low end of the random range
    float max = 0.0f;
    std::vector<Key> keys;    ///< sorted by time
    float multiplier = 1.0f;  ///< scales the curve

    MinMaxCurve(float constant = 0.0f) : min(constant), max(constant) {}  // NOLINT: implicit
    MinMaxCurve(float lo, float hi) : mode(Mode::TwoConstants), min(lo), max(hi) {}
    static MinMaxCurve Curve(std::vector<Key> keys, float multiplier = 1.0f);

    /// The value at normalised time t; `lerp` (0..1) picks within a random range.
    float Evaluate(float t, float lerp = 0.0f) const;
};

}  // namespace engine

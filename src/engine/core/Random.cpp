#include "engine/core/Random.h"

namespace engine {

void Random::InitState(std::int32_t seed) {
    // Spread the seed over the four words with the Knuth multiplier, as xorshift needs a
    // non-zero state.
    x_ = static_cast<std::uint32_t>(seed);
    y_ = x_ * 1812433253u + 1u;
    z_ = y_ * 1812433253u + 1u;
    w_ = z_ * 1812433253u + 1u;
    seeded_ = true;
}

std::uint32_t Random::Next() {
    if (!seeded_) InitState(0);
    std::uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_;
}

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>(Next() % span));
}

float Random::value() {
    // 23 random bits over 2^23 - 1 reaches both 0 and 1 exactly.
    return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace engine

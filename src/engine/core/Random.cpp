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

}  // namespace engine

/*
 * Restarts the global draw sequence from a seed.
 */
#include "engine/core/Random.h"

namespace engine {

void Random::InitState(std::int32_t seed) {
    // Also sets seeded_, so Next() won't reseed with 0.
    SetState(Seeded(seed));
}

}  // namespace engine

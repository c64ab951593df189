#pragma once

#include <cstdint>

namespace engine {

/// How a surface or particle is combined with what is already drawn.
enum class BlendMode : std::int32_t {
    Opaque,    ///< writes depth, no blending
    Alpha,     ///< classic transparency, drawn after opaque surfaces, back to front
    Additive,  ///< adds light (sparks, glows), drawn after opaque surfaces
};

}  // namespace engine

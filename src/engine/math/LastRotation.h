#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/FloatBits.h"

namespace engine::math {

/// Keeps the last rotation made from an angle: a spin at a steady rate asks for the same step
/// every frame, and its sines need working out once. The same angle (bit for bit) gives the
/// very rotation `make` gave for it.
class LastRotation {
  public:
    template <class Make>
    glm::quat For(float angle, const Make& make) {
        const auto bits = FloatBits(angle);
        if (!valid_ || bits != angleBits_) {
            rotation_ = make(angle);
            angleBits_ = bits;
            valid_ = true;
        }
        return rotation_;
    }

  private:
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t angleBits_ = 0;
    bool valid_ = false;
};

}  // namespace engine::math

#pragma once

#include <cstdint>
#include <cstring>

namespace engine::math {

/// A float's bit pattern, for "is this the very same value" checks that must tell -0 from 0 and
/// match a NaN to itself. (std::bit_cast would do, but the browser build's compiler lacks it.)
inline std::uint32_t FloatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace engine::math

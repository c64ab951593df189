#pragma once

#include <cstdint>

/// The five colours of the courier, paint cans, gates, switches, packages and bridges.
enum class InteractiveColors : std::int32_t {
    orange = 0,
    blue = 1,
    red = 2,
    purple = 3,
    yellow = 4
};

inline constexpr std::int32_t kInteractiveColorCount = 5;

#pragma once

#include <cstdint>

/// What kind of touchable level object the courier's contact test has met.
enum class TriggerColliderType : std::int32_t {
    interactiveSwitch = 0,
    gate = 1,
    paintCan = 2,
    package = 3
};

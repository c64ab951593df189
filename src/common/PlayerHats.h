#pragma once

#include <cstdint>

enum class PlayerHats : std::int32_t {
    none = 0,
    top = 1,
    coonskin = 2,
    headphonesRedBlack = 3,
    weldersMask = 4,
    voodooMask = 5,
    crown01 = 6,
    headbag = 7
};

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

/// The hat's name as the enumeration spells it ("headphonesRedBlack"); the shop's cards and
/// the state snapshot use it. Empty for a value outside the enumeration.
constexpr const char* PlayerHatsName(PlayerHats hat) {
    switch (hat) {
        case PlayerHats::none:
            return "none";
        case PlayerHats::top:
            return "top";
        case PlayerHats::coonskin:
            return "coonskin";
        case PlayerHats::headphonesRedBlack:
            return "headphonesRedBlack";
        case PlayerHats::weldersMask:
            return "weldersMask";
        case PlayerHats::voodooMask:
            return "voodooMask";
        case PlayerHats::crown01:
            return "crown01";
        case PlayerHats::headbag:
            return "headbag";
    }
    return "";
}

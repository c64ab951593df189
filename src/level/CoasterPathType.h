#pragma once

#include <cstdint>

/// The shape of a roller-coaster track piece.
enum class CoasterPathType : std::int32_t {
    sCurve0 = 0,
    sCurve1 = 1,
    loop0 = 2,
    corkScrew0 = 3,
    wallClimb0 = 4,
    circle0 = 5,
    whoops0 = 6,
    corkScrew1 = 7
};

inline constexpr std::int32_t kCoasterPathTypeCount = 8;

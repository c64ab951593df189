#pragma once

#include <cstdint>

/// The kind of a level node; stored as a 32-bit integer in level assets.
enum class LevelObjectType : std::int32_t {
    container = 0,
    walkTile = 1,
    grassTile = 2,
    bridge = 3,
    interactiveSwitch = 4,
    gate = 5,
    paintCan = 6,
    coasterPath = 7,
    section = 8,
    package = 9,
    endLevel = 10,
    topLevelContainer = 11,
    // Scenery that stands in the level's data but has no part in play.
    waterTile = 12,
    seagull = 13,
    windmill = 14
};

inline constexpr std::int32_t kLevelObjectTypeCount = 15;

#pragma once

#include <cstdint>

/// Tuning constants shared across the game.
struct GameConstants {
    /// Distance a touch must travel to count as a swipe, in density-independent pixels.
    static constexpr float swipeThresholdInDPs = 8.0f;
    /// World distance below which two positions count as the same (tile matching).
    static constexpr float sameDistanceThreshold = 0.05f;
    /// Degrees per second at which packages on the board and paint cans spin.
    static constexpr float interactiveRotateSpeed = 180.0f;
    /// The highest level number the game plays: level x 10 + section (the saved progress) must
    /// stay a 32-bit number.
    static constexpr std::int32_t maxLevelNumber = 100'000'000;
};

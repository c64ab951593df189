#pragma once

/// Tuning constants shared across the game.
struct GameConstants {
    /// Distance a touch must travel to count as a swipe, in density-independent pixels.
    static constexpr float swipeThresholdInDPs = 8.0f;
    /// World distance below which two positions count as the same (tile matching).
    static constexpr float sameDistanceThreshold = 0.05f;
    /// Degrees per second at which packages on the board and paint cans spin.
    static constexpr float interactiveRotateSpeed = 180.0f;
};

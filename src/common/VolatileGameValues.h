#pragma once

/// Values shared at run time and never saved; they start afresh with every run.
struct VolatileGameValues {
    /// Factor by which the screen resolution was lowered at start; scales the swipe threshold.
    static inline float pixelScale = 1.0f;
    /// Set once the save file has been read into the game values.
    static inline bool playerDataLoaded = false;

    static void Reset() {
        pixelScale = 1.0f;
        playerDataLoaded = false;
    }
};

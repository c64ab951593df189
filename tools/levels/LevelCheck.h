#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"

// Proof that a level asset can be finished: its rules, then a breadth-first search over swipe
// sequences played in the real headless game, which finds the shortest one delivering every
// package.

namespace levels {

struct CheckOptions {
    /// Board states to visit before giving up.
    int maxStates = 4000;
    /// Seconds between the courier standing still and the next swipe.
    double swipeDelay = 0.25;
};

struct CheckReport {
    bool solved = false;
    /// Why the level fails (empty when solved).
    std::string reason;
    std::vector<Swipe> solution;
    int packages = 0;
    int statesVisited = 0;
    int runs = 0;
    double seconds = 0.0;
    /// The solution as an input script for `parcelhop --input` from a fresh start.
    std::string script;
};

/// Checks one level asset in a scratch folder (a copy of it as level `levelNumber` of its own
/// level order, and a data folder).
CheckReport CheckLevel(const std::filesystem::path& asset, const std::filesystem::path& scratch,
                       const CheckOptions& options = {});

}  // namespace levels

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace content {

/// What the command line may change about the game's scene.
struct ContentOptions {
    /// Where orders.json and the level assets are; empty: the shipped levels (ShippedAssets).
    std::filesystem::path levelsDir;
    /// Start at this level instead of the saved one.
    std::optional<std::int32_t> startLevel;
};

}  // namespace content

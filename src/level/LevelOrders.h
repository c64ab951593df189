#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "level/GameLevel.h"

/// The two level orders as shipped: level n is slot n - 1; an empty slot holds no asset.
struct LevelOrders {
    using Order = std::vector<std::shared_ptr<const GameLevel>>;
    Order loadGameLevels0;
    Order loadGameLevels1;

    /// Reads DIR/orders.json, {"loadGameLevels0": [file or null, ...], "loadGameLevels1": [...]},
    /// and the assets it names beside it. A missing or broken orders file, a bad slot or a bad
    /// asset logs one line and leaves that order or slot empty. An asset named twice is read once.
    static LevelOrders Load(const std::filesystem::path& dir);
};

#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "level/GameLevel.h"

/// A level asset that a level order names: read and checked the first time it is asked for,
/// then kept. Only the level being played is ever parsed, so a start reads one asset, not all.
class LevelFile {
  public:
    explicit LevelFile(std::filesystem::path path) : path_(std::move(path)) {}

    /// The asset; null when the file is missing or refused, which LevelAssetFile logs in one
    /// line on the first ask only (the answer is kept, so a broken file is never re-read).
    const std::shared_ptr<const GameLevel>& Get();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    bool read_ = false;
    std::shared_ptr<const GameLevel> level_;
};

/// The two level orders as shipped: level n is slot n - 1; an empty slot (null) names no file.
struct LevelOrders {
    using Order = std::vector<std::shared_ptr<LevelFile>>;
    Order loadGameLevels0;
    Order loadGameLevels1;

    /// Reads DIR/orders.json, {"loadGameLevels0": [file or null, ...], "loadGameLevels1": [...]}.
    /// The assets it names are read on first use. A missing or broken orders file logs one line
    /// and leaves both orders empty; a slot that names no plain file inside DIR logs one line
    /// and is empty. A file named twice is one LevelFile, so it is read once.
    static LevelOrders Load(const std::filesystem::path& dir);
};

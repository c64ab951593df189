#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "level/GameLevel.h"

/// A level asset that a level order names: read and checked the first time it is asked for,
/// then kept. Only the level being played is ever parsed, so a start reads one asset, not all.
class LevelFile {
  public:
    explicit LevelFile(std::filesystem::path path) : path_(std::move(path)) {}

    /// The asset; null when the file is missing or refused, which LevelAssetFile logs in one
    /// line on the first ask only (the answer is kept, so a broken file is never re-read).
    /// After a ReadAhead it waits for that read rather than reading again.
    const std::shared_ptr<const GameLevel>& Get();
    /// Starts reading and checking the asset on a worker thread, so that the frame that first
    /// asks for it need not; nothing once it is read or being read. What the read would log
    /// is logged by the first Get, as without the read-ahead.
    void ReadAhead();
    const std::filesystem::path& path() const { return path_; }

  private:
    struct Ahead {
        std::shared_ptr<const GameLevel> level;
        std::vector<engine::Debug::HoldLines::Line> lines;
    };

    std::filesystem::path path_;
    bool read_ = false;
    std::shared_ptr<const GameLevel> level_;
    // Last, so that it is destroyed first: a read still running is waited for while the rest
    // of the file is whole.
    std::future<Ahead> ahead_;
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

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "level/GameLevel.h"

/// Level assets as JSON: {"levelNum": N, "levelObjectList": [{record}, ...]}, one key per
/// record field under the field's own name; vectors [x, y, z], quaternions [x, y, z, w],
/// enumerations as integers, "terrainSeed" absent or null when a record has none. A key left
/// out takes the default of a new record.
class LevelAssetFile {
  public:
    /// Limits far beyond any real level, so that a small hostile file cannot take the game's
    /// memory, stack or time: each refuses the asset with one line.
    static constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kMaxRecords = 5000;
    /// Parent links from a record up to the level container.
    static constexpr int kMaxParentDepth = 64;
    /// World positions and switch targets stay within this distance of the origin on each axis.
    static constexpr float kMaxCoordinate = 10000.0f;
    /// Each scale component's size lies between these (a zero scale has no inverse).
    static constexpr float kMinScale = 1e-3f;
    static constexpr float kMaxScale = 1000.0f;

    /// The asset in `text`, checked whole: syntax, types, enumeration values, parent and switch
    /// references, the limits above and each section's decoration area, and a top-level
    /// container named "Level..." under the level container. On
    /// the first fault logs one line naming `fileLabel` and the record, and returns nothing.
    static std::optional<GameLevel> Parse(std::string_view text, const std::string& fileLabel);
    /// Parse without its quick pass for the plain form (`LevelAssetScanner`): the same answers
    /// and lines, from a whole document. Parse itself uses it for anything not plain.
    static std::optional<GameLevel> ParseDocument(std::string_view text,
                                                  const std::string& fileLabel);
    /// Reads and parses a plain file of at most kMaxFileBytes; the file's name labels any fault.
    static std::optional<GameLevel> Read(const std::filesystem::path& path);
    /// The asset as JSON text with every field of every record.
    static std::string ToJson(const GameLevel& level);
};

#pragma once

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
    /// The asset in `text`, checked whole: syntax, types, enumeration values, parent and switch
    /// references, and a top-level container named "Level..." under the level container. On
    /// the first fault logs one line naming `fileLabel` and the record, and returns nothing.
    static std::optional<GameLevel> Parse(std::string_view text, const std::string& fileLabel);
    /// Reads and parses a file; the file's name labels any fault.
    static std::optional<GameLevel> Read(const std::filesystem::path& path);
    /// The asset as JSON text with every field of every record.
    static std::string ToJson(const GameLevel& level);
};

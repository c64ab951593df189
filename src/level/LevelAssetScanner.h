#pragma once

#include <optional>
#include <string_view>

#include "level/GameLevel.h"

/// The quick reading of a level asset, in one pass over the text with no document built: the
/// shipped levels are read at a level load, and the level solver reads them by the thousand.
/// It knows only the plain form that the game and its tools write (ASCII strings without
/// escapes, every value of its field's type and range, no key twice) and gives up on anything
/// else, leaving the full reader (`LevelAssetFile::Parse`) to accept it or name its fault.
class LevelAssetScanner {
  public:
    /// The level in `text` when it is plain and its records pass every check that the full
    /// reader makes of one record alone (types, ranges, references); the checks across records
    /// (parent depth, the top-level container, decoration areas) are left to the caller.
    /// Whatever it returns, the full reader reads the same from the same text.
    static std::optional<GameLevel> Scan(std::string_view text);
};

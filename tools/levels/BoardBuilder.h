#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Sketch.h"
#include "level/GameLevel.h"

// Turns a parsed sketch into a level asset the way an author would: the board is built from
// the game's own templates in a scene of its own and captured with LevelSaveLoad::SaveLevel.

namespace levels {

/// The captured asset, or nothing with `error` set to what in the sketch is wrong.
std::optional<GameLevel> BuildBoard(const Sketch& sketch, SketchError& error);

/// Reads, builds and writes: the asset appears at `asset` whole or not at all. False, with
/// `error` set, on any fault.
bool BuildSketchFile(const std::filesystem::path& sketchFile, const std::filesystem::path& asset,
                     SketchError& error);

}  // namespace levels

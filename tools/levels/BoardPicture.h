#pragma once

#include <filesystem>
#include <string>

// A top-down review picture of a level asset: tiles, scenery and objects where the records put
// them, coaster pieces as their track from start to end, switch links as thin lines.

namespace levels {

/// Draws the asset into a PNG; false with `error` set when the asset or the file fails.
bool DrawBoardPicture(const std::filesystem::path& asset, const std::filesystem::path& png,
                      std::string& error);

}  // namespace levels

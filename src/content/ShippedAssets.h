#pragma once

#include <filesystem>
#include <vector>

namespace content {

/// Where the game's own files are, found from the executable so that a moved, unpacked or
/// installed game finds them: "assets" beside the executable (or one or two folders above it,
/// as in the build tree), or the install layout's data folder (bin/../share/parcelhop/assets).
class ShippedAssets {
  public:
    /// The folders looked at, in order, for an executable in `executableDir`.
    static std::vector<std::filesystem::path> Candidates(
        const std::filesystem::path& executableDir);
    /// The first candidate that holds levels/orders.json; empty when none does.
    static std::filesystem::path Find(const std::filesystem::path& executableDir);
    /// The shipped levels folder of the running executable; empty (and one line logged) when
    /// the game's files are nowhere to be found.
    static std::filesystem::path LevelsDir();
};

}  // namespace content

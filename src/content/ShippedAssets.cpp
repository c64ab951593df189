/*
 * Locates the game's data by trying folders derived from the executable's own; Candidates lists
 * them, Find picks the first with an orders file, and LevelsDir reports a failure.
 */
#include "content/ShippedAssets.h"

#include <system_error>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace content {

std::vector<std::filesystem::path> ShippedAssets::Candidates(
    const std::filesystem::path& executableDir) {
    // Without this, the paths below would be relative to the working directory.
    if (executableDir.empty()) return {};
    std::vector<std::filesystem::path> found;
    // The install rule puts the data folder at this place relative to the executable's.
    found.push_back((executableDir / PARCELHOP_DATA_FROM_BIN / "assets").lexically_normal());
    std::filesystem::path dir = executableDir;
    // For /a/b/c this adds /a/b/c/assets, /a/b/assets and /a/assets. A root is its own parent, so
    // the break prevents repeats.
    for (int up = 0; up < 3 && !dir.empty(); ++up) {
        found.push_back(dir / "assets");
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return found;
}

std::filesystem::path ShippedAssets::Find(const std::filesystem::path& executableDir) {
    for (const auto& dir : Candidates(executableDir)) {
        // With an error code, a folder that cannot be read counts as a miss instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / "levels" / "orders.json", ec)) return dir;
    }
    return {};
}

std::filesystem::path ShippedAssets::LevelsDir() {
    const std::string exeDir = engine::Application::executableDirectory();
    const std::filesystem::path assets = Find(exeDir);
    if (assets.empty()) {
        engine::Debug::Log("The game's level files were not found beside '" +
                           (exeDir.empty() ? std::string("the executable") : exeDir) +
                           "' nor in its share/parcelhop folder; --levels DIR names a folder");
        return {};
    }
    return assets / "levels";
}

}  // namespace content

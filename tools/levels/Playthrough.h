#pragma once

#include <filesystem>
#include <string>

// The whole game played in one run from a fresh start: each level of the first order by its
// recorded shortest solution, the end-level menu passed without the extra coins, and on to the
// message menu after the last level. The result is one input script for `parcelhop --input`.

namespace levels {

struct PlaythroughReport {
    bool ok = false;
    std::string reason;
    std::string script;
    int levels = 0;
    int packages = 0;
};

/// `levelsDir` holds orders.json; `solutionsDir` holds one script per asset, named after the
/// asset (level07.json -> level07.txt), as `check --solutions` writes them.
PlaythroughReport PlayThrough(const std::filesystem::path& levelsDir,
                              const std::filesystem::path& solutionsDir,
                              const std::filesystem::path& dataDir);

}  // namespace levels

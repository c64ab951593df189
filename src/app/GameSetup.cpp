/*
 * Turns command-line choices into the data folder, the service clients and the scene's contents.
 * The folder goes first, because InstallServices reads back the path that UseDataFolder stored in
 * engine::Application. Nothing else is shared between these steps.
 */
#include "app/GameSetup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "analytics/DesktopServices.h"
#include "content/GameScene.h"
#include "engine/platform/Application.h"

namespace {

// Where SDL_GetPrefPath("Quillmont", "Parcelhop") puts it on Linux desktops.
std::filesystem::path DefaultDataDir() {
    // A variable that is set but empty counts as unset, so HOME is tried next; with neither, data
    // goes to the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "Quillmont" / "Parcelhop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "Quillmont" / "Parcelhop";
    return ".";
}

}  // namespace

bool UseDataFolder(const CommandLine& cl) {
    const std::filesystem::path dir =
        cl.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(cl.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // This check decides, not the error from create_directories: an existing folder passes, a
    // plain file at that path fails.
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "parcelhop: cannot use the data folder '%s'\n", dir.c_str());
        return false;
    }
    engine::Application::SetPersistentDataPath(dir.string());
    return true;
}

std::shared_ptr<DesktopServices> InstallServices(const CommandLine& cl) {
    return DesktopServices::InstallFor(engine::Application::persistentDataPath(),
                                       cl.remoteConfigFile);
}

void BuildGame(engine::Scene& scene, const CommandLine& cl) {
    content::ContentOptions options;
    // Empty keeps ContentOptions' own default folder.
    if (!cl.levelsDir.empty()) options.levelsDir = cl.levelsDir;
    options.startLevel = cl.startLevel;
    content::BuildScene(scene, options);
}

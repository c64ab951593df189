#include "app/HeadlessRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/CommandLine.h"
#include "app/StateSnapshot.h"
#include "content/GameScene.h"
#include "engine/backend/FrameLoop.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace {

constexpr double kHeadlessTailSeconds = 10.0;

// The per-user folder the desktop build uses
// ($XDG_DATA_HOME/Quillmont/Parcelhop).
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "Quillmont" / "Parcelhop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "Quillmont" / "Parcelhop";
    return ".";
}

bool PrepareDataDir(const std::string& requested) {
    const std::filesystem::path dir =
        requested.empty() ? DefaultDataDir() : std::filesystem::path(requested);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "parcelhop: cannot use the data folder '%s'\n", dir.c_str());
        return false;
    }
    engine::Application::SetPersistentDataPath(dir.string());
    return true;
}

}  // namespace

int RunHeadless(const CommandLine& cl) {
    engine::Debug::SetStream(stdout);
    if (!PrepareDataDir(cl.dataDir)) return 2;
    engine::HeadlessBackend backend({.fixedStep = cl.dt});
    if (!cl.inputScript.empty()) {
        std::string error;
        auto script = engine::InputScript::Load(cl.inputScript, &error);
        if (!script) {
            std::fprintf(stderr, "parcelhop: %s\n", error.c_str());
            return 2;
        }
        backend.SetScript(std::move(*script));
    }
    const double endTime = cl.seconds         ? *cl.seconds
                           : backend.script() ? backend.script()->endTime() + kHeadlessTailSeconds
                                              : kHeadlessTailSeconds;

    engine::Scene scene;
    content::ContentOptions options;
    if (!cl.levelsDir.empty()) options.levelsDir = cl.levelsDir;
    options.startLevel = cl.startLevel;
    content::BuildScene(scene, options);

    engine::RunFrameLoop(scene, backend, [&] {
        if (cl.frames) return engine::Time::frameCount() < *cl.frames;
        // Stop once the next frame would pass the end time.
        return engine::Time::timeAsDouble() + cl.dt * 0.5 < endTime;
    });
    std::fflush(stdout);
    if (!cl.stateOut.empty() && !WriteStateSnapshot(scene, cl.stateOut)) return 1;
    return 0;
}

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/DesktopRun.h"
#include "app/GameSetup.h"
#include "app/HeadlessRun.h"
#include "engine/core/Debug.h"
#include "engine/platform/services/Services.h"
#include "save/LoadSaveGame.h"

int main(int argc, char** argv) {
    std::string error;
    auto cl = CommandLine::Parse(argc, argv, &error);
    if (!cl) {
        std::fprintf(stderr, "parcelhop: %s\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(CommandLine::HelpText(), stdout);
        return 0;
    }
    if (!cl->CheckPaths(&error)) {
        std::fprintf(stderr, "parcelhop: %s\n", error.c_str());
        return 2;
    }
    engine::Debug::SetVerbose(cl->verbose);
    // Exit waits for the save still being written.
    if (cl->headless) {
        const int code = RunHeadless(*cl);
        LoadSaveGame::WaitForWrites();
        return code;
    }
    if (!UseDataFolder(*cl)) return 2;
    InstallServices(*cl);
    const int code = RunDesktop(*cl, [&](engine::Scene& scene) { BuildGame(scene, *cl); });
    LoadSaveGame::WaitForWrites();
    engine::Services::Reset();
    return code;
}

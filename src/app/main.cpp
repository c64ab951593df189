#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#if PARCELHOP_HAVE_SDL
#include "app/DesktopRun.h"
#endif
#include "app/GameSetup.h"
#include "app/HeadlessRun.h"
#include "content/ShippedAssets.h"
#include "content/SoundBank.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/services/Services.h"
#include "save/LoadSaveGame.h"

namespace {

bool HeadlessRunIsSilent(const CommandLine& cl) {
#if PARCELHOP_HAVE_SDL
    return cl.headless && cl.audioOut.empty();
#else
    return cl.audioOut.empty();
#endif
}

}  // namespace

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
    if (cl->levelsDir.empty() &&
        content::ShippedAssets::Find(engine::Application::executableDirectory()).empty()) {
        std::fprintf(stderr,
                     "parcelhop: the game's level files are not beside the executable nor in "
                     "its share/parcelhop folder (a moved build? --levels DIR names a folder)\n");
        return 2;
    }
    if (!cl->CheckPaths(&error)) {
        std::fprintf(stderr, "parcelhop: %s\n", error.c_str());
        return 2;
    }
    engine::Debug::SetVerbose(cl->verbose);
    // The sounds are synthesised while the window (or the headless scene) gets ready; a
    // headless run without an audio file is heard by nobody and needs none.
    if (HeadlessRunIsSilent(*cl))
        content::SoundBank::UseSilence();
    else
        content::SoundBank::Prefetch();
#if PARCELHOP_HAVE_SDL
    // Exit waits for the save still being written.
    if (cl->headless) {
        const int code = RunHeadless(*cl);
        LoadSaveGame::WaitForWrites();
        return code;
    }
    if (!UseDataFolder(*cl)) return 2;
    InstallServices(*cl);
    // A window shows its first frame without waiting for the sounds; they join when made.
    content::SoundBank::AllowLateDelivery();
    const int code = RunDesktop(*cl, [&](engine::Scene& scene) { BuildGame(scene, *cl); });
    LoadSaveGame::WaitForWrites();
    engine::Services::Reset();
    return code;
#else
    // The build without a window: every run is headless.
    if (!cl->screenshotPath.empty()) {
        std::fprintf(stderr, "parcelhop: --screenshot needs a window; this build runs headless\n");
        return 2;
    }
    const int code = RunHeadless(*cl);
    LoadSaveGame::WaitForWrites();
    return code;
#endif
}

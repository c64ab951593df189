#include "app/DesktopRun.h"

#include <cstdio>

#include "engine/backend/FrameLoop.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/backend/sdl/SdlOpenUrl.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/BuildUiDrawList.h"

int RunDesktop(const CommandLine& cl, const std::function<void(engine::Scene&)>& build) {
    engine::SdlBackendConfig config;
    const bool screenshotRun = !cl.screenshotPath.empty();
    if (screenshotRun) {
        config.screenshotPath = cl.screenshotPath;
        config.screenshotAtSeconds = static_cast<float>(cl.screenshotAt);
    }
    engine::SdlBackend backend;
    if (!backend.Init(config)) {
        std::fprintf(stderr, "parcelhop: no window could be opened (try --headless)\n");
        return 1;
    }
    engine::InstallSdlOpenUrl();
    engine::Haptics::Install(engine::SdlHaptics::Create());
    // Without a sound device the game runs on silently; the device logs why.
    engine::SdlAudioDevice audio;
    audio.Open();

    engine::Scene scene;
    backend.SetUiProvider(
        [&scene](engine::UiDrawList& list) { engine::BuildUiDrawList(scene, list); });
    build(scene);

    engine::RunFrameLoop(scene, backend, [&] {
        if (screenshotRun && backend.screenshotsTaken() > 0) return false;
        if (cl.frames && engine::Time::frameCount() >= *cl.frames) return false;
        if (cl.seconds && engine::Time::timeAsDouble() >= *cl.seconds) return false;
        return true;
    });
    return 0;
}

#include "app/DesktopRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "app/RenderQuality.h"
#include "engine/backend/FrameLoop.h"
#include "engine/backend/ScriptedBackend.h"
#include "engine/backend/headless/InputScript.h"
#include "engine/backend/sdl/QuietPlatformLogs.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/backend/sdl/SdlOpenUrl.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameTimings.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/HeapPolicy.h"
#include "engine/ui/BuildUiDrawList.h"
#include "engine/ui/EventSystem.h"

namespace {

// Taken while the program loads, before main: the start the first frame is measured from.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

int RunDesktop(const CommandLine& cl, const std::function<void(engine::Scene&)>& build) {
    engine::SdlBackendConfig config;
    const bool screenshotRun = !cl.screenshotPath.empty();
    const bool fixedStep = screenshotRun || !cl.inputScript.empty();
    const RenderQuality quality = LoadRenderQuality(engine::Application::persistentDataPath(), cl);
    if (quality.msaaSamples) config.msaaSamples = *quality.msaaSamples;
    if (quality.renderScale) config.renderScale = *quality.renderScale;
    // A fixed-step run's clock is game time: it draws as fast as it can and is done.
    config.framePacing = !fixedStep;
    if (screenshotRun) {
        config.screenshotPath = cl.screenshotPath;
        config.screenshotAtSeconds = static_cast<float>(cl.screenshotAt);
    }
    // Without a display SDL falls back to an invisible offscreen window, and a game nobody can
    // see would run until killed. A run that ends by itself (a screenshot, --seconds, --frames)
    // is what the offscreen driver is for.
    if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        if (!screenshotRun && !cl.frames && !cl.seconds) {
            std::fprintf(stderr,
                         "parcelhop: there is no display to open the window on (DISPLAY and "
                         "WAYLAND_DISPLAY are unset); use --headless to play without one\n");
            return 1;
        }
        // Straight to offscreen, without probing for display servers that are not there.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    engine::QuietPlatformLogs();
    // About what the main heap grows to by the end of a level (measured: 48 MiB warmed adds
    // 6 MB to the peak of a level-1 window run, which reaches 210 MB anyway).
    engine::ReadyHeapForFrames(48u << 20);
    engine::SdlBackend backend;
    if (!backend.Init(config)) {
        std::fprintf(stderr, "parcelhop: no window could be opened (try --headless)\n");
        return 1;
    }
    // A scripted run or a picture run plays on its own: a "Rate" it taps is logged, and no
    // browser opens under whoever started it.
    if (cl.inputScript.empty() && !screenshotRun) engine::InstallSdlOpenUrl();
    engine::Haptics::Install(engine::SdlHaptics::Create());
    // Without a sound device the game runs on silently; the device logs why. Opening a device
    // can take a while, so it happens beside the first frames.
    engine::SdlAudioDevice audio;
    audio.OpenInBackground();

    std::optional<engine::InputScript> script;
    if (!cl.inputScript.empty()) {
        std::string error;
        script = engine::InputScript::Load(cl.inputScript, &error);
        if (!script) {
            std::fprintf(stderr, "parcelhop: %s\n", error.c_str());
            return 2;
        }
    }
    engine::ScriptedBackend scripted(backend, std::move(script), cl.dt);

    engine::Scene scene;
    backend.SetUiProvider(
        [&scene](engine::UiDrawList& list) { engine::BuildUiDrawList(scene, list); });
    build(scene);
    scripted.SetScene(&scene);

    // PARCELHOP_FRAME_TIMINGS=MS logs each frame whose work (its wait for the display left
    // out) took longer than MS milliseconds, with where the time went.
    const char* timingsEnv = std::getenv("PARCELHOP_FRAME_TIMINGS");
    const double slowFrameMs = timingsEnv && *timingsEnv ? std::atof(timingsEnv) : -1.0;
    engine::FrameTimings::SetEnabled(slowFrameMs >= 0.0);
    auto frameStart = std::chrono::steady_clock::now();
    engine::Backend& frames = fixedStep ? static_cast<engine::Backend&>(scripted) : backend;
    bool firstFrameLogged = false;
    engine::RunFrameLoop(scene, frames, [&] {
        if (slowFrameMs >= 0.0) {
            const auto now = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - frameStart).count() -
                              engine::FrameTimings::Ms("pacing");
            frameStart = now;
            if (engine::Time::frameCount() > 0 && ms > slowFrameMs) {
                char head[96];
                std::snprintf(head, sizeof head, "Frame %lld at %.3f s: %.2f ms: ",
                              static_cast<long long>(engine::Time::frameCount()),
                              engine::Time::timeAsDouble(), ms);
                engine::Debug::Log(head + engine::FrameTimings::Describe(0.05));
            }
        }
        if (engine::Time::frameCount() == 1 && !firstFrameLogged) {
            firstFrameLogged = true;
            const std::chrono::duration<double> since =
                std::chrono::steady_clock::now() - kProgramStart;
            char line[64];
            std::snprintf(line, sizeof line, "First frame shown %.3f s after start", since.count());
            engine::Debug::LogVerbose(line);
        }
        if (screenshotRun && backend.screenshotsTaken() > 0) return false;
        if (cl.frames && engine::Time::frameCount() >= *cl.frames) return false;
        if (cl.seconds && engine::Time::timeAsDouble() >= *cl.seconds) return false;
        return true;
    });
    return 0;
}

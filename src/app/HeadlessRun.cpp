#include "app/HeadlessRun.h"

#include <cstdio>
#include <optional>
#include <string>

#include "analytics/DesktopServices.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/StateSnapshot.h"
#include "engine/audio/OfflineAudioOutput.h"
#include "engine/backend/FrameLoop.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/HeapPolicy.h"
#include "engine/platform/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "level/LevelOrders.h"

namespace {

constexpr double kHeadlessTailSeconds = 10.0;

}  // namespace

int RunHeadless(const CommandLine& cl) {
    // The window run's heap settings, nothing warmed: a level file's buffer (250 KB for level 1)
    // and the other large passing blocks then come from the heap, and the level build reuses
    // their pages, instead of being mapped, faulted in page by page and unmapped. A headless
    // heap grows to a few megabytes, which warming would fault in as dearly as the build does.
    engine::ReadyHeapForFrames(0);
    engine::Debug::SetStream(stdout);
    if (!UseDataFolder(cl)) return 2;
    const std::shared_ptr<DesktopServices> services = InstallServices(cl);
    // The clients' worker stops before the process does.
    struct ServicesReset {
        ~ServicesReset() { engine::Services::Reset(); }
    } servicesReset;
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

    // No sound device here: the mixer plays into a file at game time, or nowhere.
    std::optional<engine::OfflineAudioOutput> audioOut;
    if (!cl.audioOut.empty()) {
        std::string error;
        audioOut.emplace();
        if (!audioOut->OpenFile(cl.audioOut, &error)) {
            std::fprintf(stderr, "parcelhop: --audio-out: %s\n", error.c_str());
            return 2;
        }
    } else {
        engine::Debug::Log("Audio: headless, no sound device; the game runs silent");
    }

    LevelFile::readAheadEnabled = false;
    engine::Scene scene;
    BuildGame(scene, cl);
    // `tap NAME` presses where the UI shows that element, through the event system's own path.
    backend.SetTapResolver([&scene](const std::string& name) {
        return engine::EventSystem::FindTapPoint(scene, name);
    });

    engine::RunFrameLoop(scene, backend, [&] {
        // Service answers still come on the worker, but each is in before the next frame, so a
        // run does not depend on how fast the machine is.
        services->Drain();
        const double nextFrameEnd =
            engine::Time::timeAsDouble() + double(cl.dt) * engine::Time::timeScale();
        // Stop once the next frame would pass the end time.
        const bool more = cl.frames ? engine::Time::frameCount() < *cl.frames
                                    : engine::Time::timeAsDouble() + cl.dt * 0.5 < endTime;
        // Mixed ahead through the frame about to run, as a device buffer would be, so a sound
        // started in a frame begins at that frame's game time.
        if (more && audioOut) audioOut->RenderUntil(nextFrameEnd);
        return more;
    });
    std::fflush(stdout);
    if (audioOut && !audioOut->Close()) {
        std::fprintf(stderr, "parcelhop: --audio-out: writing '%s' failed\n", cl.audioOut.c_str());
        return 1;
    }
    if (!cl.stateOut.empty() && !WriteStateSnapshot(scene, cl.stateOut)) return 1;
    return 0;
}

#include "app/HeadlessRun.h"

#include <cstdio>
#include <string>

#include "analytics/DesktopServices.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/StateSnapshot.h"
#include "engine/backend/FrameLoop.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/services/Services.h"
#include "engine/ui/EventSystem.h"

namespace {

constexpr double kHeadlessTailSeconds = 10.0;

}  // namespace

int RunHeadless(const CommandLine& cl) {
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
        if (cl.frames) return engine::Time::frameCount() < *cl.frames;
        // Stop once the next frame would pass the end time.
        return engine::Time::timeAsDouble() + cl.dt * 0.5 < endTime;
    });
    std::fflush(stdout);
    if (!cl.stateOut.empty() && !WriteStateSnapshot(scene, cl.stateOut)) return 1;
    return 0;
}

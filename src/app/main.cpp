#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/DesktopRun.h"
#include "engine/backend/FrameLoop.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

constexpr double kHeadlessTailSeconds = 10.0;

int RunHeadless(const CommandLine& cl) {
    engine::Debug::SetStream(stdout);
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
    engine::RunFrameLoop(scene, backend, [&] {
        if (cl.frames) return engine::Time::frameCount() < *cl.frames;
        // Stop once the next frame would pass the end time.
        return engine::Time::timeAsDouble() + cl.dt * 0.5 < endTime;
    });
    return 0;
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
    if (!cl->headless) return RunDesktop(*cl, [](engine::Scene&) {});
    return RunHeadless(*cl);
}

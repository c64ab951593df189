#include "engine/backend/web/WebFrameLoop.h"

#include <algorithm>

#include <emscripten.h>

#include "engine/backend/Backend.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

struct Loop {
    Scene* scene;
    Backend* backend;
    std::function<bool()> keepGoing;
    std::function<void()> finished;
    bool done = false;
};

WebFrameStats stats;

void Frame(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    if (loop.done) return;
    if (!loop.keepGoing() || !loop.backend->PollInput()) {
        loop.done = true;
        emscripten_cancel_main_loop();
        if (loop.finished) loop.finished();
        return;
    }
    const double start = emscripten_get_now();
    loop.scene->RunFrame(loop.backend->FrameSeconds(), [&] { loop.backend->Present(*loop.scene); });
    const double ms = emscripten_get_now() - start;
    ++stats.frames;
    stats.totalMs += ms;
    stats.worstMs = std::max(stats.worstMs, ms);
}

}  // namespace

const WebFrameStats& webFrameStats() {
    return stats;
}

void RunWebFrameLoop(Scene& scene, Backend& backend, std::function<bool()> keepGoing,
                     std::function<void()> finished) {
    // The loop lives as long as the page.
    auto* loop = new Loop{&scene, &backend, std::move(keepGoing), std::move(finished)};
    // 0 frames per second: the browser's animation frames, at the display's rate.
    emscripten_set_main_loop_arg(Frame, loop, 0, false);
}

}  // namespace engine

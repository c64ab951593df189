/*
 * Runs one scene frame per browser animation callback and measures it. RunWebFrameLoop gives
 * Emscripten a heap-held Loop, which comes back to Frame as its argument on each callback. Frame
 * first checks for the end, then runs and presents the scene, and last writes its times into the
 * shared stats that webFrameStats hands out by reference.
 */
#include "engine/backend/web/WebFrameLoop.h"

#include <algorithm>

#include <GLES3/gl3.h>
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
    double lastStartMs = -1.0;
};

WebFrameStats stats;
bool finishEachFrame = false;

// The browser's WebGL finish only flushes; reading a pixel back is what waits for the drawing
// queued before it.
void WaitForDrawing() {
    GLint read = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    // Selects the page's own framebuffer for the read; the earlier binding is put back below so
    // that later drawing code finds it unchanged.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
}

void Frame(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    if (loop.done) return;
    // keepGoing is asked first, so input is not polled once it answers false. done is set before
    // finished runs, so a further callback returns at once and finished runs a single time.
    if (!loop.keepGoing() || !loop.backend->PollInput()) {
        loop.done = true;
        emscripten_cancel_main_loop();
        if (loop.finished) loop.finished();
        return;
    }
    const double start = emscripten_get_now();
    loop.scene->RunFrame(loop.backend->FrameSeconds(), [&] { loop.backend->Present(*loop.scene); });
    if (finishEachFrame) WaitForDrawing();
    const double end = emscripten_get_now();
    const double ms = end - start;
    ++stats.frames;
    stats.totalMs += ms;
    stats.worstMs = std::max(stats.worstMs, ms);
    if (stats.frames == 1) stats.firstFrameAtMs = end;
    stats.workMs[stats.next] = static_cast<float>(ms);
    // Frame 1 has no earlier start (lastStartMs is -1), so its own work stands in. With starts at
    // 100 and 116 ms, frame 2 records 16.
    stats.intervalMs[stats.next] =
        static_cast<float>(loop.lastStartMs < 0.0 ? ms : start - loop.lastStartMs);
    stats.next = (stats.next + 1) % WebFrameStats::kKept;
    loop.lastStartMs = start;
}

}  // namespace

const WebFrameStats& webFrameStats() {
    return stats;
}

void SetFinishEachFrame(bool on) {
    finishEachFrame = on;
}

void RunWebFrameLoop(Scene& scene, Backend& backend, std::function<bool()> keepGoing,
                     std::function<void()> finished) {
    // The loop lives as long as the page.
    auto* loop = new Loop{&scene, &backend, std::move(keepGoing), std::move(finished)};
    // 0 frames per second: the browser's animation frames, at the display's rate.
    emscripten_set_main_loop_arg(Frame, loop, 0, false);
}

}  // namespace engine

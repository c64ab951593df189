#pragma once

#include <functional>

namespace engine {

class Backend;
class Scene;

/// Runs a frame on every animation frame of the browser until the backend reports a quit or
/// keepGoing answers false, then calls finished. Returns at once: the browser owns the loop, so
/// scene, backend and the functions must outlive the page.
/// The work of the frames so far (input, update, drawing; not the browser's compositing).
struct WebFrameStats {
    long long frames = 0;
    double totalMs = 0.0;
    double worstMs = 0.0;
};
const WebFrameStats& webFrameStats();

void RunWebFrameLoop(Scene& scene, Backend& backend, std::function<bool()> keepGoing,
                     std::function<void()> finished);

}  // namespace engine

#pragma once

#include <functional>

namespace engine {

class Backend;
class Scene;

/// Runs a frame on every animation frame of the browser until the backend reports a quit or
/// keepGoing answers false, then calls finished. Returns at once: the browser owns the loop, so
/// scene, backend and the functions must outlive the page.
void RunWebFrameLoop(Scene& scene, Backend& backend, std::function<bool()> keepGoing,
                     std::function<void()> finished);

}  // namespace engine

#pragma once

#include <functional>

namespace engine {

class Backend;
class Scene;

/// Runs frames until the backend reports a quit or keepGoing answers false (asked before each
/// frame).
void RunFrameLoop(Scene& scene, Backend& backend, const std::function<bool()>& keepGoing);

}  // namespace engine

#pragma once

#include <functional>

#include "app/CommandLine.h"

namespace engine {
class Scene;
}

/// Runs the game in a window with sound and haptics until the player closes it (or a
/// --screenshot has been taken). `build` fills the scene. Returns the process exit code.
int RunDesktop(const CommandLine& cl, const std::function<void(engine::Scene&)>& build);

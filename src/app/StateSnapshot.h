#pragma once

#include <string>

namespace engine {
class Scene;
}

/// The game's state as JSON: time, level, section, the courier, the saved values and which
/// menus are shown. Keys may be added, never renamed.
std::string StateSnapshot(const engine::Scene& scene);
/// Writes the snapshot to a file; false (and a line on stderr) when it cannot be written.
bool WriteStateSnapshot(const engine::Scene& scene, const std::string& path);

#pragma once

#include <string>

namespace engine {
class Scene;
}

/// The game's state as JSON: time, level, section, the courier, the saved values and which
/// menus are shown. Keys may be added, never renamed. It first makes the poses put off while
/// unseen (engine::Scene::PoseDeferred), which changes nothing that a frame would not have.
std::string StateSnapshot(engine::Scene& scene);
/// Writes the snapshot to a file; false (and a line on stderr) when it cannot be written.
bool WriteStateSnapshot(engine::Scene& scene, const std::string& path);

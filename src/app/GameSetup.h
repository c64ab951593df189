#pragma once

#include <memory>

#include "app/CommandLine.h"

class DesktopServices;

namespace engine {
class Scene;
}

/// Points the game at its data folder (--data-dir, else the per-user folder), creating it
/// when missing. False, with a line on stderr, when the folder cannot be used.
bool UseDataFolder(const CommandLine& commandLine);
/// Installs the desktop service clients: events to analytics.jsonl in the data folder, remote
/// values from --remote-config or remote_config.json there. Call after UseDataFolder.
std::shared_ptr<DesktopServices> InstallServices(const CommandLine& commandLine);
/// Fills the scene with the game, taking the level folder and start level from the command line.
void BuildGame(engine::Scene& scene, const CommandLine& commandLine);

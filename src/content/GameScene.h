#pragma once

#include "content/ContentOptions.h"

namespace engine {
class Scene;
}

namespace content {

/// Builds the game's scene: the well-known root nodes in their order ("RuntimeScripts",
/// "SaveLoadLevels", "Level" with the courier, "OverlayCanvas", "Main Camera",
/// "AudioVibManagers", "AnalyticsManager", "AlternateScenes") and "GameValues", which holds
/// the saved values and the remote configuration.
void BuildScene(engine::Scene& scene, const ContentOptions& options);

}  // namespace content

#pragma once

namespace content {

class PrefabRegistry;

/// Adds "waterTile" (a turquoise tile shown near the camera), "seagull" (a gull flapping after
/// its own delay) and "windmill" (a pastel mill whose fan turns), the level loader's scenery.
void AddSceneryTemplates(PrefabRegistry& registry);

}  // namespace content

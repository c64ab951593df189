#pragma once

#include "content/PrefabRegistry.h"

namespace content {

/// Adds the touchable board objects: "interactiveSwitch", "gate", "paintCan" and "package".
/// Each stands on its tile's position (the courier's standing point) with its meshes and its
/// contact collider around that point, on layer "Interactive", so a walk over the tile
/// crosses the collider.
void AddBoardObjectTemplates(PrefabRegistry& registry);

}  // namespace content

#pragma once

#include "content/PrefabRegistry.h"

namespace content {

/// Adds the level templates (tiles, containers, sections, bridges, the street, coaster pieces)
/// to the registry.
void AddLevelTemplates(PrefabRegistry& registry);

}  // namespace content

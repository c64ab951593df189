#pragma once

#include "content/PrefabRegistry.h"

namespace content {

/// Adds the level templates (tiles, containers, sections, objects, coaster pieces) and the
/// courier to the registry.
void AddLevelTemplates(PrefabRegistry& registry);
void AddPlayerTemplate(PrefabRegistry& registry);

}  // namespace content

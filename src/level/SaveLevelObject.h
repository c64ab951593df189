#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "level/LevelObjectType.h"

/// Marks a node as part of a level.
class SaveLevelObject : public engine::Component {
  public:
    LevelObjectType levelObjectType = LevelObjectType::container;
    /// Given while a level is captured; 0 otherwise.
    std::int32_t referenceID = 0;
};

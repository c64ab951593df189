#pragma once

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"

/// On a level's top-level container: the colour the courier starts the level in.
class TopLevelData : public engine::Component {
  public:
    InteractiveColors playerColor = InteractiveColors::orange;
};

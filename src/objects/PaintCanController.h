#pragma once

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"

/// A paint can: gives the courier its colour.
class PaintCanController : public engine::Component {
  public:
    InteractiveColors paintCanColor = InteractiveColors::orange;
};

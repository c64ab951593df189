#pragma once

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"

/// A colour gate: lets the courier through only in its own colour.
class GateController : public engine::Component {
  public:
    InteractiveColors gateColor = InteractiveColors::orange;
};

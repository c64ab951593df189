#pragma once

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"
#include "level/BridgeType.h"

/// A bridge piece in one of the interactive colours; its shape comes with its template.
class BridgeController : public engine::Component {
  public:
    InteractiveColors bridgeColor = InteractiveColors::orange;
    BridgeType bridgeType = BridgeType::startEnd;
};

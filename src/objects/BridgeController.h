#pragma once

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"
#include "level/BridgeType.h"

/// A bridge piece in one of the interactive colours; its shape comes with its template.
/// Before its first frame it paints every mesh under its child "Meshes" in bridgeColor.
class BridgeController : public engine::Component {
  public:
    InteractiveColors bridgeColor = InteractiveColors::orange;
    BridgeType bridgeType = BridgeType::startEnd;

    void Start() override;
};

#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

/// The courier's load: the packages stacked on his back and those delivered in this level.
class PlayerPackageHandler : public engine::Component {
  public:
    /// The node on the courier under which carried packages stack.
    engine::Handle<engine::Node> packageContainer;
    std::int32_t packagesDelivered = 0;
    std::int32_t packagesHeld = 0;

    /// Empty-handed for a new level: counts to 0, carried packages destroyed.
    void ResetPackageHandler();
};

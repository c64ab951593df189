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

    static constexpr float startingPackageHeight = 0.0f;
    static constexpr float packageHeight = 0.25f;

    /// Takes a package off the board onto the top of the stack: its collider off, marked as
    /// picked up, under packageContainer, unturned, at packagesHeld × packageHeight.
    void MovePackageToPlayer(engine::Node* package);
    /// Empty-handed for a new level: counts to 0, carried packages destroyed.
    void ResetPackageHandler();
};

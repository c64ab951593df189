#pragma once

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/math/LastRotation.h"

class PlayerController;

/// A package on the board: spins until the courier takes it, and always wears his colour.
class PackageController final : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    InteractiveColors interactiveColor = InteractiveColors::orange;
    /// Set by the courier's package handler when he takes the package.
    bool packagePickedUp = false;
    engine::Handle<engine::Node> rotateMesh;
    engine::Handle<PlayerController> playerController;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Recolours the box, the tape and the two labels.
    void SetPackageColor(InteractiveColors color);

  private:
    engine::math::LastRotation yawStep_;
};

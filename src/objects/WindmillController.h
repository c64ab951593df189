#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/math/LastRotation.h"

/// Turns a windmill's fan ("Building"/"WindmillFan") steadily about its own z axis.
class WindmillController : public engine::Component {
  public:
    /// Degrees per second.
    float spinSpeed = 180.0f;
    engine::Handle<engine::Node> windmillFan;

    void Awake() override;
    void Update() override;

  private:
    engine::math::LastRotation step_;
};

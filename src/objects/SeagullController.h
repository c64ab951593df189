#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

/// Holds a seagull's animation for delayAnimTime seconds, so that a flock does not flap in step.
class SeagullController : public engine::Component {
  public:
    float delayAnimTime = 0.0f;

    void Start() override;

  private:
    engine::Routine StartSeagullAnim();
};

#pragma once

#include "engine/core/Component.h"
#include "level/CoasterPathType.h"

/// On every coaster track piece: its shape and what a ride over it does to the sections.
class CoasterController : public engine::Component {
  public:
    CoasterPathType coasterPathType = CoasterPathType::sCurve0;
    /// A ride from the start tile moves on one section, a ride from the end tile back one.
    bool incrementSection = true;
    /// Set once the planks along this piece are laid; later rides lay none.
    bool planksPlaced = false;
};

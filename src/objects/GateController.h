#pragma once

#include <glm/glm.hpp>

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

/// A two-winged colour gate: it opens for a courier of its own colour, to the side he walks
/// to, and shuts once he has moved on; a courier of another colour is bumped one tile back.
class GateController : public engine::Component {
  public:
    /// Open targets of the two wings ("GateDoor1", "GateDoor2"), local y degrees.
    struct DoorTargets {
        float door1 = 0.0f;
        float door2 = 0.0f;
    };

    static constexpr float kDoor1Closed = 0.0f;
    static constexpr float kDoor2Closed = -180.0f;

    /// Written by the level loader before the gate's first frame.
    InteractiveColors gateColor = InteractiveColors::orange;
    engine::Handle<engine::Node> runtimeScripts;
    /// Cancel flag shared by the door routines: a newer one takes over from an older one.
    bool animatingDoors = false;

    void Awake() override;
    void Start() override;

    /// The courier walked into the gate.
    void GateEnter(InteractiveColors playerColor, glm::vec3 playerMoveDir);

    /// Where the wings swing for a gate of this world yaw and a courier moving along
    /// playerMoveDir; both 0 for a gate that faces none of the four board directions.
    static DoorTargets OpenTargets(float gateYaw, glm::vec3 playerMoveDir, bool opening);

  private:
    engine::Routine AnimateGateDoors(glm::vec3 playerMoveDir, bool opening,
                                     engine::Handle<engine::Node> player);
    engine::Routine PulseGate();
};

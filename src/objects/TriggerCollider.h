#pragma once

#include "common/TriggerColliderType.h"
#include "engine/core/Component.h"

/// Tells the courier's contact test what kind of object it has met. It sits beside the
/// object's collider (layer "Interactive") and its controller.
class TriggerCollider : public engine::Component {
  public:
    TriggerColliderType triggerColliderType = TriggerColliderType::interactiveSwitch;
};

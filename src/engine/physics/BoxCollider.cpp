#include "engine/physics/BoxCollider.h"

#include "engine/core/Node.h"
#include "engine/physics/Physics.h"

namespace engine {

BoxCollider::~BoxCollider() {
    // A collider freed without its destroy step (never the normal path) must still leave the
    // registry, or a later cast would read freed memory.
    Unregister();
}

void BoxCollider::Awake() {
    if (registeredIn_) return;
    registeredIn_ = scene();
    if (registeredIn_) Physics::Register(*registeredIn_, *this);
}

void BoxCollider::OnDestroy() {
    Unregister();
}

void BoxCollider::Unregister() {
    if (!registeredIn_) return;
    Physics::Unregister(*registeredIn_, *this);
    registeredIn_ = nullptr;
}

bool BoxCollider::Castable() const {
    return isActiveAndEnabled() && !node()->pendingDestroy();
}

}  // namespace engine

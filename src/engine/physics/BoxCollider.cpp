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

void BoxCollider::WorldCorners(glm::vec3 (&out)[8]) const {
    const glm::mat4 m = node()->localToWorld();
    const glm::vec3 h = glm::abs(size) * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c =
            center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        out[i] = glm::vec3(m * glm::vec4(c, 1.0f));
    }
}

}  // namespace engine

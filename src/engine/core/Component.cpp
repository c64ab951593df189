/*
 * Switches components on and off and hands their routines to the scene's scheduler, which knows
 * each by an id; 0 means no routine.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

Scene* Component::scene() const {
    return node_ ? node_->scene() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (gate_.enabled == enabled) return;
    gate_.enabled = enabled;
    // On an inactive node only the flag changes; Node::RefreshActiveInHierarchy reads it when the
    // node becomes active again and calls OnEnable then.
    if (!awoken_ || !node_->activeInHierarchy() || gate_.pendingDestroy) return;
    if (enabled) {
        OnEnable();
        node_->scene()->QueueStart(*this);
    } else {
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return gate_.enabled && awoken_ && node_ && node_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    if (routine.done()) return 0;  // ran to its end without a wait
    return node_->scene()->routines().Add(*this, routine.Release());
}

void Component::StopRoutine(RoutineId id) {
    if (id != 0) node_->scene()->routines().Stop(id);
}

void Component::StopAllRoutines() {
    ++routineEpoch_;
}

}  // namespace engine

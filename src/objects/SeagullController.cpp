/*
 * Switches the animator off at start and on again after the delay, testing its handle again
 * because the wait may outlast the animator.
 */
#include "objects/SeagullController.h"

#include "engine/core/Handle.h"
#include "engine/render/Animator.h"

void SeagullController::Start() {
    StartRoutine(StartSeagullAnim());
}

engine::Routine SeagullController::StartSeagullAnim() {
    engine::Handle<engine::Animator> animator = GetComponent<engine::Animator>();
    if (animator) animator->SetEnabled(false);
    co_await engine::Seconds{delayAnimTime};
    if (animator) animator->SetEnabled(true);
}

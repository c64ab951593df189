/*
 * Adds a small turn to the fan's local rotation each frame, scaled by frame time: at 180 degrees
 * per second, 0.02 seconds gives 3.6 degrees.
 */
#include "objects/WindmillController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

void WindmillController::Awake() {
    windmillFan = node()->Find("Building/WindmillFan");
}

void WindmillController::Update() {
    engine::Node* fan = windmillFan.get();
    if (!fan) return;
    const float angle = glm::radians(spinSpeed * engine::Time::deltaTime());
    const glm::quat step =
        step_.For(angle, [](float a) { return glm::angleAxis(a, glm::vec3(0, 0, 1)); });
    fan->SetLocalRotation(fan->localRotation() * step);
}

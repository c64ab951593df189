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
    fan->SetLocalRotation(fan->localRotation() * glm::angleAxis(angle, glm::vec3(0, 0, 1)));
}

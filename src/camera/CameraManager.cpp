#include "camera/CameraManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Damping.h"
#include "engine/math/Euler.h"
#include "flow/HelperMethods.h"

void CameraManager::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    if (engine::Node* scripts = runtimeScripts.get()) {
        if (auto* helpers = scripts->GetComponent<HelperMethods>())
            playerXform = helpers->GetPlayerXform();
    }
}

void CameraManager::LateUpdate() {
    if (followPlayer && cameraType == CameraType::main) {
        engine::Node* player = playerXform.get();
        if (!player) return;
        const glm::vec3 p = player->position();
        const float column =
            std::clamp(camOffset.x, p.x - maxColumnDistance, p.x + maxColumnDistance);
        const glm::vec3 goal(followAllPositions ? camOffset.x + p.x : column, camOffset.y,
                             p.z + camOffset.z);
        node()->SetPosition(engine::math::SmoothDamp(node()->position(), goal, camVel,
                                                     camSmoothTime, engine::Time::deltaTime()));
    } else if (cameraType == CameraType::skins) {
        if (swayDeferred_) {
            swayPending_ = true;
            swayTime_ = engine::Time::time();
            return;
        }
        Sway(engine::Time::time());
    }
}

void CameraManager::Sway(float time) {
    const float k = std::clamp((std::sin(time * rotateSpeed) + 1.0f) * 0.5f, 0.0f, 1.0f);
    if (engine::Node* parent = node()->parent())
        parent->SetLocalRotation(
            engine::math::YawRotation(rotateAngles.x + (rotateAngles.y - rotateAngles.x) * k));
}

void CameraManager::SetSwayDeferred(bool deferred) {
    swayDeferred_ = deferred;
    if (!deferred) PoseNow();
}

void CameraManager::PoseNow() {
    if (!swayPending_) return;
    swayPending_ = false;
    Sway(swayTime_);
}

void CameraManager::SetCamZOffset(float offset, float transitionTime) {
    StartRoutine(SetCamZOffsetCoroutine(offset, transitionTime));
}

engine::Routine CameraManager::SetCamZOffsetCoroutine(float offset, float transitionTime) {
    const float start = camOffset.z;
    float timer = 0.0f;
    while (timer < transitionTime) {
        timer += engine::Time::deltaTime();
        camOffset.z = start + (offset - start) * std::clamp(timer / transitionTime, 0.0f, 1.0f);
        co_await engine::NextFrame{};
    }
    camOffset.z = offset;
}

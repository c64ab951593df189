#include "engine/render/ProceduralClips.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Node.h"

namespace engine::ProceduralClips {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Clips run every frame on every animated object; the path is walked once per root, and
// found again by its number.
Node* Target(Node& root, const NodePath& path) {
    return root.FindCached(path);
}

float Phase(float time, float period) {
    return period > 0.0f ? time / period : 0.0f;
}

}  // namespace

AnimatorController::Clip PulseScale(std::string path, glm::vec3 baseScale, float amount,
                                    float period) {
    const NodePath target(path);
    return [=](Node& root, float t) {
        if (Node* n = Target(root, target)) {
            const float f = Phase(t, period);
            const float hump = std::sin(3.14159265f * (f - std::floor(f)));
            n->SetLocalScale(baseScale * (1.0f + amount * hump));
        }
    };
}

AnimatorController::Clip Bob(std::string path, glm::vec3 basePosition, float height, float period) {
    const NodePath target(path);
    return [=](Node& root, float t) {
        if (Node* n = Target(root, target)) {
            const float lift = 0.5f - 0.5f * std::cos(kTwoPi * Phase(t, period));
            n->SetLocalPosition(basePosition + glm::vec3(0.0f, height * lift, 0.0f));
        }
    };
}

AnimatorController::Clip Spin(std::string path, glm::quat baseRotation, glm::vec3 axis,
                              float degreesPerSecond) {
    const NodePath target(path);
    const glm::vec3 a = glm::normalize(axis);
    return [=](Node& root, float t) {
        if (Node* n = Target(root, target)) {
            const float deg = std::fmod(degreesPerSecond * t, 360.0f);
            n->SetLocalRotation(baseRotation * glm::angleAxis(glm::radians(deg), a));
        }
    };
}

AnimatorController::Clip Swing(std::string path, glm::quat baseRotation, glm::vec3 axis,
                               float amplitudeDegrees, float period, float phase) {
    const NodePath target(path);
    const glm::vec3 a = glm::normalize(axis);
    return [=](Node& root, float t) {
        if (Node* n = Target(root, target)) {
            const float deg = amplitudeDegrees * std::sin(kTwoPi * (Phase(t, period) + phase));
            n->SetLocalRotation(baseRotation * glm::angleAxis(glm::radians(deg), a));
        }
    };
}

AnimatorController::Clip Hold(std::string path, glm::vec3 position, glm::quat rotation,
                              glm::vec3 scale) {
    const NodePath target(path);
    // What SetLocalRotation would store; a node already holding it is left alone, as
    // SetLocalRotation itself would leave it, without normalising again every frame.
    const glm::quat stored = glm::normalize(rotation);
    return [=](Node& root, float) {
        if (Node* n = Target(root, target)) {
            n->SetLocalPosition(position);
            const glm::quat now = n->localRotation();
            if (std::memcmp(&now, &stored, sizeof now) != 0) n->SetLocalRotation(rotation);
            n->SetLocalScale(scale);
        }
    };
}

AnimatorController::Clip Combine(std::vector<AnimatorController::Clip> clips) {
    return [clips = std::move(clips)](Node& root, float t) {
        for (const auto& c : clips) {
            if (c) c(root, t);
        }
    };
}

}  // namespace engine::ProceduralClips

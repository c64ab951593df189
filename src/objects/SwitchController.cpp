/*
 * One press starts separate routines for the sign's pulse and spin and for each filled move or
 * turn slot, then plays the sound and haptic. Targets follow from where each node stands at the
 * press, so no step counter is kept. A move or turn routine waits one frame, puts its node at the
 * target at once, sets the marked meshes back where they were, and damps their local offset to
 * zero over the next frames. Three shared flags let a new press end the routines of the one
 * before.
 */
#include "objects/SwitchController.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Angles.h"
#include "engine/math/Damping.h"
#include "engine/math/Euler.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "flow/HelperMethods.h"
#include "objects/AnimatedMesh.h"
#include "objects/InteractiveColorsHelper.h"

namespace {

constexpr float kAtPositionDistance = 0.5f;
constexpr float kAtAngleDegrees = 25.0f;
constexpr float kGlideSmoothTime = 0.25f;
// Damping only creeps towards its target, so an offset this small is set to zero and counts as
// arrived.
constexpr float kGlideDoneDistance = 0.05f;
constexpr float kTurnDoneDegrees = 0.5f;
constexpr float kPulseSeconds = 0.33f;
// Five full turns (1800 / 360), so the spin starts and ends at the same facing.
constexpr float kFlagTurnDegrees = 1800.0f;
constexpr float kFlagSmoothTime = 0.35f;
constexpr float kFlagDoneDegrees = 0.05f;

// The markers on the node and its active descendants, as handles: a glide outlives frames.
std::vector<engine::Handle<engine::Node>> Markers(engine::Node& n) {
    std::vector<engine::Handle<engine::Node>> out;
    for (AnimatedMesh* m : n.GetComponentsInChildren<AnimatedMesh>())
        out.emplace_back(m->node());
    return out;
}

}  // namespace

void SwitchController::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void SwitchController::Start() {
    engine::Node* sign = node()->Find("Meshes/TreeSign");
    // A missing sign or renderer only leaves the colouring out; presses still move and turn the
    // slots.
    auto* renderer = sign ? sign->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) return;
    engine::Material& m = renderer->material();
    InteractiveColorsHelper::SetUVByColor(m, switchColor);
    m.SetColor("_BaseColor", {0.33f, 0.33f, 0.33f, 1.0f});
    m.SetFloat("_TexAtten", 1.0f);
}

glm::vec3 SwitchController::GetDesiredMovePos(const engine::Node& movingObject,
                                              const std::vector<glm::vec3>& movePositions) {
    const std::size_t n = movePositions.size();
    // This zero looks just like a stored position, so SwitchPress skips empty lists before it
    // calls.
    if (n == 0) return glm::vec3(0.0f);
    std::size_t k = 0;
    // With (0,0,0) and (2,0,0) stored and the node at (0.1,0,0), index 0 matches and k becomes 1,
    // giving (2,0,0). From there index 1 matches, is the last, and k wraps to 0.
    for (std::size_t i = 0; i < n; ++i) {
        if (glm::distance(movePositions[i], movingObject.localPosition()) < kAtPositionDistance)
            k = i + 1 == n ? 0 : i + 1;
    }
    return movePositions[k];
}

float SwitchController::GetDesiredRot(const engine::Node& rotatingObject,
                                      const std::vector<float>& rotateAngles) {
    const std::size_t n = rotateAngles.size();
    if (n == 0) return 0.0f;
    const float current = rotatingObject.localEulerAngles().y;
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // With angles 0 and 90 and the node at 80, the difference to 90 is 10, under 25, so index
        // 1 matches and the result wraps to 0.
        if (std::abs(engine::math::AngleDiff(rotateAngles[i], current)) < kAtAngleDegrees)
            k = i + 1 == n ? 0 : i + 1;
    }
    return rotateAngles[k];
}

std::vector<glm::vec3> SwitchController::GetMovePositions(int index) const {
    switch (index) {
        case 0:
            return object0movePositions;
        case 1:
            return object1movePositions;
        case 2:
            return object2movePositions;
        case 3:
            return object3movePositions;
        // Two zeros are not an empty list: a node in a fifth slot would be sent to its local
        // origin, not skipped.
        default:
            return std::vector<glm::vec3>(2, glm::vec3(0.0f));
    }
}

std::vector<float> SwitchController::GetRotAngles(int index) const {
    switch (index) {
        case 0:
            return object0rotateAngles;
        case 1:
            return object1rotateAngles;
        case 2:
            return object2rotateAngles;
        case 3:
            return object3rotateAngles;
        default:
            return std::vector<float>(2, 0.0f);
    }
}

void SwitchController::SwitchPress() {
    StartRoutine(PulseFlag());
    StartRoutine(RotateFlag());
    // The slot's index picks both the node and its list, so the two must be filled in step. Empty
    // slots are passed over.
    for (std::size_t i = 0; i < moveObjects.size(); ++i) {
        engine::Node* n = moveObjects[i].get();
        if (!n) continue;
        const std::vector<glm::vec3> list = GetMovePositions(static_cast<int>(i));
        // A slot without positions has nowhere to go: leave its node where it is.
        if (list.empty()) {
            engine::Debug::Log("Switch " + node()->name() + ": move slot " + std::to_string(i) +
                               " has no positions");
            continue;
        }
        // The target is fixed now, before the routine's one-frame wait. The node itself has
        // already jumped after an earlier press, even if its meshes are still gliding, so the
        // choice does not depend on how far they got.
        StartRoutine(MoveObject(n, GetDesiredMovePos(*n, list)));
    }
    for (std::size_t i = 0; i < rotateObjects.size(); ++i) {
        engine::Node* n = rotateObjects[i].get();
        if (!n) continue;
        const std::vector<float> list = GetRotAngles(static_cast<int>(i));
        if (list.empty()) {
            engine::Debug::Log("Switch " + node()->name() + ": turn slot " + std::to_string(i) +
                               " has no angles");
            continue;
        }
        StartRoutine(RotateObject(n, GetDesiredRot(*n, list)));
    }
    engine::Node* scripts = runtimeScripts.get();
    auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    // Without the scripts root or its helper both controllers stay null, and the press works in
    // silence.
    const HelperMethods::AudioVibControllers av =
        helpers ? helpers->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
    if (av.audioManager) av.audioManager->PlaySwitchHit();
    if (av.vibrationManager) av.vibrationManager->VibrateMedium();
}

engine::Routine SwitchController::MoveObject(engine::Handle<engine::Node> target,
                                             glm::vec3 position) {
    // The flag is down for one frame wait, so a glide from an earlier press meets it at its own
    // check and ends. This relies on the older routine resuming before this one raises the flag
    // again.
    objectMoving = false;
    co_await engine::NextFrame{};
    // Not lowered when the glide finishes, so true does not mean that a mesh is still moving.
    objectMoving = true;
    engine::Node* moved = target.get();
    if (!moved) co_return;

    struct Glide {
        engine::Handle<engine::Node> node;
        glm::vec3 velocity{0.0f};
    };
    std::vector<Glide> glides;
    std::vector<glm::vec3> before;
    // World positions must be read before the node jumps; read afterwards they would already be
    // the new ones and nothing would glide.
    for (const auto& marker : Markers(*moved)) {
        glides.push_back({marker});
        before.push_back(marker->position());
    }
    // If the node goes from x 0 to x 2, a mesh resting at its origin is put back at world x 0,
    // which is local x -2 under an unturned, unscaled parent. The loop then damps that -2 to 0.
    moved->SetLocalPosition(position);
    // No frame has passed since the markers were collected, so these handles are not tested; the
    // loop below tests them, as later frames may destroy nodes.
    for (std::size_t i = 0; i < glides.size(); ++i)
        glides[i].node->SetPosition(before[i]);

    bool done = false;
    while (!done) {
        done = true;
        // Every marked mesh ends at local zero, so that must be its resting place under its
        // parent. A mesh that is gone leaves done alone and cannot hold up the others.
        for (Glide& g : glides) {
            engine::Node* n = g.node.get();
            if (!n) continue;
            const glm::vec3 p =
                engine::math::SmoothDamp(n->localPosition(), glm::vec3(0.0f), g.velocity,
                                         kGlideSmoothTime, engine::Time::deltaTime());
            if (glm::length(p) > kGlideDoneDistance) {
                done = false;
                n->SetLocalPosition(p);
            } else {
                n->SetLocalPosition(glm::vec3(0.0f));
            }
        }
        // A cancelled glide leaves its meshes part way. The newer routine records those places and
        // carries on from them, with its velocity starting at zero.
        if (!objectMoving) co_return;
        if (!done) co_await engine::NextFrame{};
    }
}

// Works as MoveObject does, with yaw in place of position and a cancel flag of its own, so moves
// and turns do not end each other.
engine::Routine SwitchController::RotateObject(engine::Handle<engine::Node> target, float angle) {
    objectRotating = false;
    co_await engine::NextFrame{};
    objectRotating = true;
    engine::Node* turned = target.get();
    if (!turned) co_return;

    struct Turn {
        engine::Handle<engine::Node> node;
        float velocity = 0.0f;
    };
    std::vector<Turn> turns;
    std::vector<float> before;
    for (const auto& marker : Markers(*turned)) {
        turns.push_back({marker});
        // Only the yaw is recorded and set back, so marked meshes are expected to stand upright.
        before.push_back(marker->eulerAngles().y);
    }
    turned->SetLocalRotation(engine::math::YawRotation(angle));
    for (std::size_t i = 0; i < turns.size(); ++i)
        turns[i].node->SetRotation(engine::math::YawRotation(before[i]));

    bool done = false;
    while (!done) {
        done = true;
        for (Turn& t : turns) {
            engine::Node* n = t.node.get();
            if (!n) continue;
            const float y = n->localEulerAngles().y;
            const float next = engine::math::SmoothDampAngle(y, 0.0f, t.velocity, kGlideSmoothTime,
                                                             engine::Time::deltaTime());
            n->SetLocalRotation(engine::math::YawRotation(next));
            // Measured on the rotation just applied; within half a degree the mesh is set exactly
            // straight.
            if (std::abs(engine::math::AngleDiff(n->localEulerAngles().y, 0.0f)) > kTurnDoneDegrees)
                done = false;
            else
                n->SetLocalRotation(engine::math::YawRotation(0.0f));
        }
        if (!objectRotating) co_return;
        if (!done) co_await engine::NextFrame{};
    }
}

engine::Routine SwitchController::PulseFlag() {
    engine::Handle<engine::Animator> animator = GetComponent<engine::Animator>();
    if (auto* a = animator.get()) a->SetBool("Pulse", true);
    // The animator is looked up again after this wait, as it may have gone in the meantime.
    co_await engine::Seconds{kPulseSeconds};
    if (auto* a = animator.get()) a->SetBool("Pulse", false);
}

engine::Routine SwitchController::RotateFlag() {
    flagRotating = false;
    co_await engine::NextFrame{};
    flagRotating = true;
    float degreesToTurn = kFlagTurnDegrees;
    float spinVelocity = 0.0f;
    engine::Handle<engine::Node> treeSign = node()->Find("Meshes/TreeSign");
    while (degreesToTurn > kFlagDoneDegrees) {
        // degreesToTurn is both the turn still to go and the sign's world yaw, so the sign slows
        // into yaw 0. spinVelocity must live across frames for the easing to work.
        degreesToTurn = engine::math::SmoothDamp(degreesToTurn, 0.0f, spinVelocity, kFlagSmoothTime,
                                                 engine::Time::deltaTime());
        if (auto* sign = treeSign.get())
            sign->SetRotation(engine::math::YawRotation(degreesToTurn));
        // Leaves the loop instead of the routine, so a cancelled spin still sets the sign straight
        // below before the newer one turns it.
        if (!flagRotating) break;
        co_await engine::NextFrame{};
    }
    if (auto* sign = treeSign.get()) sign->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

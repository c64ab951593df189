/*
 * Turns one call of GateEnter into routines that run over the following frames. The colour
 * comparison picks either a full swing with the opening sound, or a bump back with a small swing,
 * particles, another sound and a vibration. OpenTargets computes the wing angles, and
 * AnimateGateDoors swings to them, waits until the courier is away and swings back. Awake has to
 * come before GateEnter, since sound, vibration and the player are reached through runtimeScripts.
 */
#include "objects/GateController.h"

#include <cmath>
#include <string>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Angles.h"
#include "engine/math/Euler.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "flow/HelperMethods.h"
#include "objects/InteractiveColorsHelper.h"
#include "player/PlayerController.h"

namespace {

// Degrees door 1 turns from closed when the matching row of OpenTargets has sideA set; door 2
// mirrors it. kBlockSwing has the opposite sign, so a refused gate gives slightly against the way
// it would have opened.
constexpr float kOpenSwing = -110.0f;
constexpr float kBlockSwing = 30.0f;
constexpr float kOpeningSeconds = 0.15f;
constexpr float kCloseAfterOpenSeconds = 0.6f;
constexpr float kCloseAfterBlockSeconds = 0.5f;
constexpr float kLeaveDistance = 0.5f;
constexpr float kFacingTolerance = 5.0f;
constexpr float kDirThreshold = 0.5f;
constexpr float kPulseSeconds = 0.33f;

float LocalYaw(const engine::Node& n) {
    return n.localEulerAngles().y;
}

// One step of a wing towards its target; the lerp from the current angle slows as it nears.
void StepWing(engine::Node* wing, float target, float t) {
    if (!wing) return;
    wing->SetLocalRotation(
        engine::math::YawRotation(engine::math::AngleLerp(LocalYaw(*wing), target, t)));
}

}  // namespace

void GateController::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void GateController::Start() {
    engine::Node* meshes = node()->FindChild("Meshes");
    if (!meshes) return;
    // Orange and blue gates get a dark grey base colour and attenuation set by part; gates of
    // other colours keep those values from their materials.
    const bool grey =
        gateColor == InteractiveColors::orange || gateColor == InteractiveColors::blue;
    for (const auto& child : meshes->children()) {
        auto* renderer = child->GetComponent<engine::MeshRenderer>();
        if (!renderer) continue;
        engine::Material& m = renderer->material();
        InteractiveColorsHelper::SetUVByColor(m, gateColor);
        if (!grey) continue;
        m.SetColor("_BaseColor", {0.33f, 0.33f, 0.33f, 1.0f});
        m.SetFloat("_TexAtten", child->name().find("Door") != std::string::npos ? 0.7f : 0.9f);
    }
}

GateController::DoorTargets GateController::OpenTargets(float gateYaw, glm::vec3 dir,
                                                        bool opening) {
    struct Row {
        float yaw;
        bool sideA;
    };
    const Row rows[] = {{0.0f, dir.z > kDirThreshold},
                        {90.0f, dir.x > kDirThreshold},
                        {180.0f, dir.z < -kDirThreshold},
                        {-90.0f, dir.x < -kDirThreshold}};
    const float a = opening ? kOpenSwing : kBlockSwing;
    for (const Row& row : rows) {
        if (std::abs(engine::math::AngleDiff(gateYaw, row.yaw)) >= kFacingTolerance) continue;
        // At yaw 0 with dir (0, 0, 1), opening gives a = -110 and targets -110 and -70, so each
        // wing turns 110 degrees from its closed 0 or -180. Blocked, a = 30 gives 30 and -210. For
        // dir (0, 0, -1) the turns are reversed: opening gives 110 and -290.
        return row.sideA ? DoorTargets{a, -180.0f - a} : DoorTargets{-a, a - 180.0f};
    }
    return {};
}

void GateController::GateEnter(InteractiveColors playerColor, glm::vec3 playerMoveDir) {
    StartRoutine(PulseGate());
    engine::Node* scripts = runtimeScripts.get();
    auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    const HelperMethods::AudioVibControllers av =
        helpers ? helpers->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
    engine::Node* player = helpers ? helpers->GetPlayerXform() : nullptr;

    if (playerColor == gateColor) {
        StartRoutine(AnimateGateDoors(playerMoveDir, true, player));
        if (av.audioManager) av.audioManager->PlayGateOpen();
        return;
    }
    // A gate at (4, 0, 2) entered along (0, 0, 1) sends him to (4, 0, 1), just before the gate on
    // the side he came from.
    if (auto* controller = player ? player->GetComponent<PlayerController>() : nullptr)
        controller->GoBack(node()->position() - playerMoveDir);
    StartRoutine(AnimateGateDoors(playerMoveDir, false, player));
    if (engine::Node* effects = node()->FindChild("ParticleSystems")) {
        for (const auto& child : effects->children()) {
            if (auto* ps = child->GetComponent<engine::ParticleSystem>()) {
                ps->Stop();
                ps->Play();
            }
        }
    }
    if (av.audioManager) av.audioManager->PlayGateBlocked();
    if (av.vibrationManager) av.vibrationManager->VibrateWarning();
}

engine::Routine GateController::AnimateGateDoors(glm::vec3 playerMoveDir, bool opening,
                                                 engine::Handle<engine::Node> player) {
    // The flag stays down across a frame boundary, so that an older routine resuming in a swing
    // loop before this one finds it false and ends instead of turning the same wings.
    animatingDoors = false;
    co_await engine::NextFrame{};
    animatingDoors = true;

    const DoorTargets open = OpenTargets(node()->eulerAngles().y, playerMoveDir, opening);
    engine::Handle<engine::Node> door1 = node()->Find("Meshes/GateDoor1");
    engine::Handle<engine::Node> door2 = node()->Find("Meshes/GateDoor2");

    float timer = 0.0f;
    while (true) {
        timer += engine::Time::deltaTime();
        // The ratio applies to the angle still left: with 0.05 s frames, a wing going from 0 to
        // -110 stands near -37, then -86, then -110. The time is tested after the step, so the
        // last step has a ratio of at least 1.
        StepWing(door1.get(), open.door1, timer / kOpeningSeconds);
        StepWing(door2.get(), open.door2, timer / kOpeningSeconds);
        if (!animatingDoors) co_return;
        co_await engine::NextFrame{};
        if (timer >= kOpeningSeconds) break;
    }

    while (true) {
        // The handle is read again each frame because the routine was suspended in between; with
        // no player the wait ends and the wings close.
        engine::Node* p = player.get();
        if (!p || glm::distance(p->position(), node()->position()) >= kLeaveDistance) break;
        co_await engine::NextFrame{};
    }

    const float closing = opening ? kCloseAfterOpenSeconds : kCloseAfterBlockSeconds;
    timer = 0.0f;
    while (true) {
        timer += engine::Time::deltaTime();
        StepWing(door1.get(), kDoor1Closed, timer / closing);
        StepWing(door2.get(), kDoor2Closed, timer / closing);
        if (!animatingDoors) co_return;
        co_await engine::NextFrame{};
        if (timer >= closing) break;
    }
    // Sets the exact closed angles, so no rounding from the last step stays in the wings.
    if (auto* d = door1.get()) d->SetLocalRotation(engine::math::YawRotation(kDoor1Closed));
    if (auto* d = door2.get()) d->SetLocalRotation(engine::math::YawRotation(kDoor2Closed));
}

engine::Routine GateController::PulseGate() {
    engine::Handle<engine::Animator> animator = GetComponent<engine::Animator>();
    if (auto* a = animator.get()) a->SetBool("Pulse", true);
    co_await engine::Seconds{kPulseSeconds};
    if (auto* a = animator.get()) a->SetBool("Pulse", false);
}

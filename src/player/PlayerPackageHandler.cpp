/*
 * Follows a package from pickup to the house it is thrown at. MovePackageToPlayer hangs it on the
 * stack, raises packagesHeld and starts the particle burst that advances the level bar, while
 * Update tilts the stack after the reference node with damping. DeliverPackagesCoroutine paces the
 * throws by the courier's z position and starts a separate ThrowPackage routine for each one. It
 * keeps the counters, while ThrowPackage takes the package node off the stack. The routines span
 * many frames, so they hold nodes as handles and test them again after a wait.
 */
#include "player/PlayerPackageHandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "camera/CameraManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Damping.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/LevelCompletionBar.h"
#include "objects/PackageController.h"
#include "player/PlayerController.h"

namespace {

constexpr float kPickupFlightDelay = 0.33f;
constexpr float kPickupFlightSeconds = 0.67f;
constexpr float kPickupStartHeight = 0.3f;
constexpr float kParticleArrivalDistance = 0.5f;
constexpr float kThrowGravity = 34.34f;
constexpr float kThrowAngle = 0.5235988f;  // 30 degrees
// This and the next value are the cosine and sine of kThrowAngle and have to change together with
// it.
constexpr float kThrowCos = 0.8660254f;
constexpr float kThrowSin = 0.5f;
constexpr float kThrowSpinDegreesPerSecond = 540.0f;
constexpr float kLandingHeight = 0.3f;
constexpr float kHousePulseSeconds = 0.33f;
constexpr float kHouseReach = 3.0f;
constexpr float kEndCamZOffset = -19.0f;
constexpr float kEndCamZSeconds = 2.0f;
// The courier walks the street without a pause; standing this long means he cannot go on.
constexpr float kStoppedSeconds = 0.5f;

// Matches by the beginning of the name, so any ending is accepted, and the first matching child
// wins.
engine::Node* TopLevelContainer(engine::Node* level) {
    if (!level) return nullptr;
    for (const auto& child : level->children())
        if (child->name().starts_with("Level")) return child.get();
    return nullptr;
}

// Gives nullptr when the helpers, the menu manager or the banner path is missing; the callers then
// leave the bar alone.
engine::Node* LevelBar(HelperMethods* h) {
    GameMenuManager* menus = h ? h->GetGameMenuManager() : nullptr;
    return menus ? menus->node()->Find("SafeArea/GameTopBanner/LevelCompletionBar") : nullptr;
}

}  // namespace

void PlayerPackageHandler::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

HelperMethods* PlayerPackageHandler::helpers() const {
    engine::Node* scripts = runtimeScripts.get();
    return scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
}

float PlayerPackageHandler::DampAngle(DampStep& memo, float current, float target, float& velocity,
                                      float smoothTime, float deltaTime) {
    const float in[5] = {current, target, velocity, smoothTime, deltaTime};
    // Compared byte by byte, so any difference in the inputs, even in the frame time, leads to a
    // new calculation.
    if (memo.valid && std::memcmp(in, memo.in, sizeof in) == 0) {
        // velocity is an output as well as an input, so a remembered step has to restore it along
        // with the angle.
        velocity = memo.velocityOut;
        return memo.result;
    }
    const float result =
        engine::math::SmoothDampAngle(current, target, velocity, smoothTime, deltaTime);
    // The array was filled before the damping call and so holds the velocity that went in, not the
    // one written back.
    std::memcpy(memo.in, in, sizeof in);
    memo.result = result;
    memo.velocityOut = velocity;
    memo.valid = true;
    return result;
}

void PlayerPackageHandler::Update() {
    engine::Node* container = packageContainer.get();
    engine::Node* ref = rotationRef.get();
    if (!container || !ref) return;
    // The courier turns now and then, not every frame: his angles are worked out again only
    // when his rotation changed (bit for bit), which gives the very same angles.
    const glm::quat refRotation = ref->rotation();
    if (!refEulerValid_ || std::memcmp(&refRotation, &refRotation_, sizeof refRotation) != 0) {
        refRotation_ = refRotation;
        refEuler_ = engine::math::QuatToEuler(refRotation);
        refEulerValid_ = true;
    }
    const glm::vec3 target = refEuler_;
    const float dt = engine::Time::deltaTime();
    xRot = DampAngle(xDamp_, xRot, target.x, xRotVel, rotSmoothTime, dt);
    yRot = DampAngle(yDamp_, yRot, target.y, yRotVel, rotSmoothTime, dt);
    zRot = DampAngle(zDamp_, zRot, target.z, zRotVel, rotSmoothTime, dt);
    // The smoothed angles would be set as the stack's world rotation here, but the local
    // rotation set below replaces that before anything reads it, so only the local one is set.
    // The stack keeps a fixed turn about the vertical; only its tilt sways, within limits.
    xRot = std::clamp(xRot, -rotClamp[0], rotClamp[0]);
    // The y limit acts as an offset here and not as a range: 10 would give -100, whatever the
    // damping above worked out.
    yRot = -90.0f - rotClamp[1];
    // The limited angle is what the next damping step starts from: with a limit of 10, a damped 14
    // is kept as 10.
    zRot = std::clamp(zRot, -rotClamp[2], rotClamp[2]);
    // Once his sway settles the angles repeat frame after frame; while the stack still holds
    // the rotation they made, setting them again would change nothing.
    const glm::vec3 angles{xRot, yRot, zRot};
    // The container's actual rotation is checked as well as the angles, so a change made elsewhere
    // is overwritten on the next update.
    const glm::quat held = container->localRotation();
    if (stackAnglesValid_ && std::memcmp(&angles, &stackAngles_, sizeof angles) == 0 &&
        std::memcmp(&held, &stackRotation_, sizeof held) == 0)
        return;
    container->SetLocalEulerAngles(angles);
    stackAngles_ = angles;
    // Read back from the container, because the test above compares bit for bit with what the
    // container reports.
    stackRotation_ = container->localRotation();
    stackAnglesValid_ = true;
}

// Puts the package on the stack in the same call; only the particle burst takes time. A null
// package or a missing container changes nothing, the count included.
void PlayerPackageHandler::MovePackageToPlayer(engine::Node* package) {
    engine::Node* container = packageContainer.get();
    if (!package || !container) return;
    if (auto* collider = package->GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
    if (auto* controller = package->GetComponent<PackageController>())
        controller->packagePickedUp = true;
    package->SetParent(container, true);
    package->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Turning the package leaves the local rotation of its child untouched, so the meshes are
    // straightened separately.
    if (engine::Node* meshes = package->FindChild("Meshes"))
        meshes->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    package->SetLocalPosition(
        {0.0f, startingPackageHeight + static_cast<float>(packagesHeld) * packageHeight, 0.0f});
    const HelperMethods* h = helpers();
    const HelperMethods::AudioVibControllers av =
        h ? h->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
    if (av.audioManager) av.audioManager->PlayPackagePickup();
    if (av.vibrationManager) av.vibrationManager->VibrateSoft();
    StartRoutine(PlayPickupParticles(helpers(), package));
    // Raised last because the height above uses the count without this package: the first one sits
    // at 0 and the third at 2 * 0.25 = 0.5.
    ++packagesHeld;
}

void PlayerPackageHandler::ResetPackageHandler() {
    packagesDelivered = 0;
    packagesHeld = 0;
    // Only the children go; the container stays for the next load.
    if (engine::Node* container = packageContainer.get()) {
        for (const auto& child : container->children())
            scene()->Destroy(child.get());
    }
}

// Works in three stages: spawn the burst, wait 0.33 seconds, then steer the particles to the bar
// by hand. However many particles arrive, and also when the flight cannot take place, the bar is
// advanced at most once for the package.
engine::Routine PlayerPackageHandler::PlayPickupParticles(engine::Handle<HelperMethods> helpersRef,
                                                          engine::Handle<engine::Node> packageRef) {
    HelperMethods* h = helpersRef.get();
    engine::Node* package = packageRef.get();
    if (!h || !package || !packagePickupPS) {
        // Nothing to fly to the bar: the package counts on it all the same, and at once.
        engine::Node* bar = LevelBar(h);
        if (auto* progress = bar ? bar->GetComponent<LevelCompletionBar>() : nullptr)
            progress->AddPackageToProgressBar();
        co_return;
    }
    const glm::vec3 p = package->position();
    // The burst takes x and z from the package but has a fixed height, so the place on the stack
    // makes no difference.
    engine::Handle<engine::Node> effectNode = packagePickupPS->Instantiate(
        *scene(), h->GetLevelContainer(), {p.x, kPickupStartHeight, p.z},
        glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (auto* ps = effectNode->GetComponent<engine::ParticleSystem>()) ps->Play();
    co_await engine::Seconds{kPickupFlightDelay};

    // Everything reached through a handle may be gone after the wait.
    h = helpersRef.get();
    engine::Handle<engine::Node> bar = LevelBar(h);
    CameraManager* cameraManager = h ? h->GetMainCamera() : nullptr;
    engine::Handle<engine::Camera> camera =
        cameraManager ? cameraManager->GetComponent<engine::Camera>() : nullptr;
    // Shared by the arrivals and the final call after the flight. It is set before the bar is
    // looked up, so later calls do nothing even if the bar was gone.
    bool barUpdated = false;
    auto advanceBar = [&bar, &barUpdated] {
        if (barUpdated) return;
        barUpdated = true;
        engine::Node* b = bar.get();
        if (auto* progress = b ? b->GetComponent<LevelCompletionBar>() : nullptr)
            progress->AddPackageToProgressBar();
    };
    engine::Node* fx = effectNode.get();
    auto* ps = fx ? fx->GetComponent<engine::ParticleSystem>() : nullptr;
    package = packageRef.get();
    if (ps && bar && camera && package) {
        const glm::vec3 from = package->position();
        const glm::vec3 cam = camera->node()->position();
        // The depth handed to ScreenToWorldPoint is 1.5 times the horizontal distance between
        // camera and package. A package 6 away in x and 8 in z is 10 away, which gives 15. It
        // stays fixed for the whole flight.
        const float depth = 1.5f * glm::length(glm::vec2(from.x - cam.x, from.z - cam.z));
        // The bar's position is taken as screen coordinates. The world point behind it shifts when
        // the camera moves, so the goal is worked out again every frame.
        auto goalNow = [&] {
            const glm::vec3 b = bar->position();
            return camera->ScreenToWorldPoint({b.x, b.y, depth});
        };
        // Set once from the package's distance to the goal: 6.7 units in 0.67 seconds make 10
        // units per second. A goal that drifts away later lengthens the flight and does not raise
        // the speed.
        const float speed = glm::distance(from, goalNow()) / kPickupFlightSeconds;
        // Sized once, after the burst, and reused for the whole flight.
        std::vector<engine::Particle> particles(static_cast<std::size_t>(ps->particleCount()));
        int count = ps->GetParticles(particles);
        while (count > 0) {
            // The effect, the bar or the camera may have gone during the frame wait, so all three
            // are tested before this frame uses them.
            fx = effectNode.get();
            ps = fx ? fx->GetComponent<engine::ParticleSystem>() : nullptr;
            if (!ps || !bar || !camera) break;
            const glm::vec3 goal = goalNow();
            count = ps->GetParticles(particles);
            const float step = speed * engine::Time::deltaTime();
            for (int i = 0; i < count; ++i) {
                engine::Particle& particle = particles[static_cast<std::size_t>(i)];
                // The test looks at the position before this frame's move. The negative lifetime
                // marks the particle as spent, and only the first arrival still moves the bar.
                if (glm::distance(particle.position, goal) < kParticleArrivalDistance) {
                    particle.remainingLifetime = -1.0f;
                    advanceBar();
                }
                particle.position = engine::math::MoveTowards(particle.position, goal, step);
            }
            // The vector keeps its first size while the count shrinks, so only the leading entries
            // that were just read are written back.
            ps->SetParticles(std::span<const engine::Particle>(particles.data(),
                                                               static_cast<std::size_t>(count)));
            co_await engine::NextFrame{};
        }
    } else {
        engine::Debug::Log("PlayerPackageHandler: no level bar or main camera to fly to");
    }
    // A burst that never reached the bar (no particles, no camera) still counts its package.
    advanceBar();
    if (engine::Node* node = effectNode.get()) scene()->Destroy(node);
}

void PlayerPackageHandler::DeliverPackages() {
    StartRoutine(DeliverPackagesCoroutine());
}

// packagesDelivered doubles as the house index, so it restarts at 0 here and the children of
// "EndLevel/Houses" have to be in the order he passes them along z. Each turn of the loop finds a
// house, waits until he is near and throws one package.
engine::Routine PlayerPackageHandler::DeliverPackagesCoroutine() {
    HelperMethods* h = helpers();
    engine::Node* top = TopLevelContainer(h ? h->GetLevelContainer() : nullptr);
    engine::Handle<engine::Node> houses = top ? top->Find("EndLevel/Houses") : nullptr;
    packagesDelivered = 0;
    while (packagesDelivered < kMaxHouses) {
        engine::Node* housesNode = houses.get();
        engine::Node* house =
            housesNode ? housesNode->child(static_cast<std::size_t>(packagesDelivered)) : nullptr;
        engine::Handle<engine::Node> target = house ? house->FindChild("ThrowTarget") : nullptr;
        // A street that runs out of houses, or a courier who stops short of the next one,
        // can never finish the delivery; the level ends rather than leave him stranded.
        if (!target) {
            engine::Debug::Log("PlayerPackageHandler: no house " +
                               std::to_string(packagesDelivered) +
                               " with a \"ThrowTarget\" under \"EndLevel/Houses\"");
            EndLevel();
            co_return;
        }
        glm::vec3 last = node()->position();
        float still = 0.0f;
        // With a target at z 20 the wait ends once he reaches 17. If he is already that far, the
        // throw follows without a wait.
        while (node()->position().z < target->position().z - kHouseReach) {
            co_await engine::NextFrame{};
            // Unlike a house missing from the start, a target that vanishes while he walks stops
            // the routine without ending the level.
            if (!target) co_return;
            const glm::vec3 now = node()->position();
            // Any change of position sets the clock back to 0, so only an unbroken stand of half a
            // second counts as stopped.
            still = now == last ? still + engine::Time::deltaTime() : 0.0f;
            last = now;
            if (still >= kStoppedSeconds) {
                engine::Debug::Log("PlayerPackageHandler: the courier stopped short of house " +
                                   std::to_string(packagesDelivered));
                EndLevel();
                co_return;
            }
        }
        // Checked on reaching a house and not after a throw: with 3 packages he serves houses 0 to
        // 2, and the level ends at house 3.
        if (packagesHeld == 0) {
            EndLevel();
            co_return;
        }
        // The throw is a routine of its own, so the wait for the next house can begin while this
        // package is still in the air.
        StartRoutine(ThrowPackage(target));
        ++packagesDelivered;
        --packagesHeld;
    }
    // More packages than houses: the street is used up, so the level ends here rather than
    // leaving the courier stranded with a load.
    engine::Debug::Log("PlayerPackageHandler: " + std::to_string(packagesHeld) +
                       " packages left after the last house");
    // Exactly kMaxHouses packages lead here too, because the loop ends before the empty-handed
    // check can run again; the log then reports 0 left.
    EndLevel();
}

void PlayerPackageHandler::EndLevel() {
    engine::Debug::Log("Delivery: " + std::to_string(packagesDelivered) +
                       " packages delivered, the level ends");
    HelperMethods* h = helpers();
    if (CameraManager* camera = h ? h->GetMainCamera() : nullptr)
        camera->SetCamZOffset(kEndCamZOffset, kEndCamZSeconds);
    if (auto* player = GetComponent<PlayerController>()) player->EndLevel();
}

// The arc is fixed when the throw starts, and each position is worked out from the elapsed time,
// so the frame rate does not bend the path. With an empty stack or no target nothing happens.
engine::Routine PlayerPackageHandler::ThrowPackage(engine::Handle<engine::Node> throwTarget) {
    engine::Node* container = packageContainer.get();
    engine::Node* target = throwTarget.get();
    if (!container || !target || container->childCount() == 0) co_return;
    // The package hung on last is the last child and so the top one. Moving it to the target at
    // once keeps the next throw from picking it again.
    engine::Handle<engine::Node> package = container->child(container->childCount() - 1);
    package->SetParent(target, true);
    const glm::vec3 landing(target->position().x, kLandingHeight, target->position().z);
    // The arc begins at the container's own position, whatever height the package had on the
    // stack.
    const glm::vec3 start = container->position();
    const float distance = glm::distance(start, landing);
    const HelperMethods::FlightInfo flight =
        HelperMethods::CalculateFlightInfo(distance, kThrowAngle, kThrowGravity);
    // With start and landing in the same spot the direction becomes zero, which avoids a division
    // by zero.
    const glm::vec3 direction = distance > 1e-5f ? (landing - start) / distance : glm::vec3(0.0f);
    const float vx = flight.initVelocity * kThrowCos;
    const float vy = flight.initVelocity * kThrowSin;
    float t = 0.0f;
    while (t < flight.flightTime) {
        engine::Node* p = package.get();
        if (!p) co_return;
        // Only x and z follow the direction; the height comes from the upward speed less the fall,
        // which after 0.1 seconds is 0.5 * 34.34 * 0.01, about 0.17.
        p->SetPosition({start.x + direction.x * vx * t,
                        start.y + vy * t - 0.5f * kThrowGravity * t * t,
                        start.z + direction.z * vx * t});
        // At 60 frames a second this is 9 degrees a frame. The turn is multiplied on the right, so
        // it goes about the package's own vertical axis.
        p->SetLocalRotation(
            p->localRotation() *
            engine::math::YawRotation(kThrowSpinDegreesPerSecond * engine::Time::deltaTime()));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (engine::Node* p = package.get()) {
        // The last frame in flight falls short of the full flight time, so the package is set
        // exactly on the landing point.
        p->SetPosition(landing);
        p->SetLocalRotation(engine::math::YawRotation(90.0f));
    }
    // Fetched again because the pointer taken before the flight may no longer be valid.
    target = throwTarget.get();
    engine::Handle<engine::Node> house = target ? target->parent() : nullptr;
    engine::Handle<engine::Animator> pulse =
        house ? house->GetComponent<engine::Animator>() : nullptr;
    if (pulse) pulse->SetBool("Pulse", true);
    co_await engine::Seconds{kHousePulseSeconds};
    // Tested a second time, since the house may have gone during the wait.
    if (pulse) pulse->SetBool("Pulse", false);
    engine::Node* coins = house ? house->FindChild("CoinExplosion") : nullptr;
    if (auto* ps = coins ? coins->GetComponent<engine::ParticleSystem>() : nullptr) {
        ps->Stop();
        ps->Play();
    }
    const HelperMethods* h = helpers();
    const HelperMethods::AudioVibControllers av =
        h ? h->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
    if (av.vibrationManager) av.vibrationManager->VibrateSoft();
    if (av.audioManager) av.audioManager->PlayCoins();
}

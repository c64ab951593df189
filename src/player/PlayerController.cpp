/*
 * Walks the courier from tile to tile and resolves what he meets on the way. A swipe stores a
 * direction and a target tile; Update then spends the frame's distance from one tile to the next
 * and casts along the stretch just covered for contacts. Where the tiles run out, a coaster tile
 * hands him over to a ride routine, while other tiles leave him idle. An empty targetTile keeps
 * Update's walk from running, so the hop back, the end of the level and the reset clear it before
 * they place or turn him.
 */
#include "player/PlayerController.h"

#include "audio/AudioManager.h"
#include "camera/CameraManager.h"
#include "common/GameConstants.h"
#include "common/TriggerColliderType.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Euler.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "flow/GameManager.h"
#include "flow/HelperMethods.h"
#include "level/CoasterController.h"
#include "menus/GameMenuManager.h"
#include "objects/GateController.h"
#include "objects/InteractiveColorsHelper.h"
#include "objects/PaintCanController.h"
#include "objects/SwitchController.h"
#include "objects/TriggerCollider.h"
#include "player/PlayerPackageHandler.h"

namespace {

// The walk chains at most this many tiles in one frame; the rest of a long frame is dropped.
constexpr int kMaxWalkPasses = 11;
constexpr float kGoBackGravity = 34.34f;
// kCos60 and kSin60 are this angle's cosine and sine. The flight time is computed from the angle
// and the arc from the other two, so all three must change together or the hop misses its landing
// point.
constexpr float kGoBackAngle = 1.0471976f;  // 60 degrees
constexpr float kCos60 = 0.49999997f;
constexpr float kSin60 = 0.8660254f;
constexpr float kPaintParticlesSeconds = 0.67f;
constexpr float kDanceLift = 0.15f;
// Contacts handled along one frame's way, and how far past a contact the next cast starts.
constexpr int kMaxContactsPerFrame = 16;
// Also the shortest remainder still worth casting: with no more than this left, the contact loop
// ends.
constexpr float kContactStep = 0.001f;

// Looks at the direct parent alone, so a tile nested deeper in a coaster piece, or one without a
// parent, does not count.
bool OnCoaster(const engine::Node& tile) {
    const engine::Node* parent = tile.parent();
    return parent && parent->GetComponent<CoasterController>() != nullptr;
}

}  // namespace

void PlayerController::Awake() {
    // The last root of that name wins, as for every component that looks for it.
    if (engine::Node* root = scene()->FindLastRoot("RuntimeScripts")) {
        runtimeScripts = root;
        gameManager = root->GetComponent<GameManager>();
    }
    if (engine::Node* stickman = node()->Find("Meshes/Stickman"))
        playerAnimator = stickman->GetComponent<engine::Animator>();
}

void PlayerController::Start() {
    SetPlayerAnimation("Idle");
    previousPosition = node()->position();
    ChangePlayerColor(InteractiveColors::blue);
}

// Scans the active section in order and skips tiles that no longer exist. Height counts in the
// distance too. A section index outside the list yields nullptr, which callers treat as no tile
// there.
engine::Node* PlayerController::TileAt(glm::vec3 point) const {
    const GameManager* game = gameManager.get();
    if (!game) return nullptr;
    const std::int32_t s = game->activeSection;
    if (s < 0 || static_cast<std::size_t>(s) >= game->walkableTiles.size()) return nullptr;
    for (const auto& handle : game->walkableTiles[static_cast<std::size_t>(s)]) {
        engine::Node* tile = handle.get();
        if (tile && glm::distance(tile->position(), point) < GameConstants::sameDistanceThreshold)
            return tile;
    }
    return nullptr;
}

// Probes one direction vector away from where he stands: from (2, 0, 3), a swipe of (0, 0, 1)
// looks for a tile at (2, 0, 4).
engine::Node* PlayerController::PlayerMoveAvailable(glm::vec3 direction) const {
    return TileAt(node()->position() + direction);
}

void PlayerController::RequestedTouchDirection(glm::vec3 direction) {
    if (targetTile || !underPlayerControl) return;
    // Stored even when no tile lies ahead, because the ride start below turns him by it.
    playerMoveDir = direction;
    targetTile = PlayerMoveAvailable(direction);
    if (targetTile) return;

    // No tile ahead: a swipe along a coaster piece from its end tile starts the ride.
    engine::Node* under = TileAt(node()->position());
    if (!under || !OnCoaster(*under)) return;
    // The ride starts along +z from one end and along -z from the other; sideways swipes fail both
    // tests.
    const bool forward = direction.z > 0.5f && under->name() == "StartPath";
    const bool backward = direction.z < -0.5f && under->name() == "EndPath";
    if (!forward && !backward) return;
    // targetTile is empty here, so Update will not set the animation or the facing; both must be
    // done before the ride.
    SetPlayerAnimation("Moving");
    SetPlayerRotation();
    StartRoutine(FollowCoasterPath(0.0f, under));
}

void PlayerController::Update() {
    if (targetTile) {
        // Once per walk is enough, since swipes are ignored while targetTile is set and the
        // direction therefore holds.
        if (playerAnimatorState != "Moving") {
            SetPlayerAnimation("Moving");
            SetPlayerRotation();
        }
        // The distance this frame may cover. At speed 5 a 0.3 s frame gives 1.5: with tiles 1
        // apart, the first pass uses 1 and the second stops halfway to the next tile.
        float remaining = playerMaxSpeed * engine::Time::deltaTime();
        int passes = 0;
        while (remaining > 0.0f) {
            engine::Node* target = targetTile.get();
            if (!target) break;
            const glm::vec3 here = node()->position();
            const glm::vec3 goal = target->position();
            const float d = glm::distance(here, goal);
            // As remaining is above zero, d is too, so the division below is sound.
            if (d > remaining) {
                node()->SetPosition(here + (goal - here) * (remaining / d));
                break;
            }
            // He must stand exactly on the tile before the next lookup, which measures from his
            // position; this also keeps rounding errors from piling up over a long walk.
            node()->SetPosition(goal);
            engine::Handle<engine::Node> arrived = target;
            targetTile = PlayerMoveAvailable(playerMoveDir);
            if (!targetTile) {
                if (OnCoaster(*target)) {
                    // The unspent distance carries over into the ride: with 0.3 left and the tile
                    // 0.1 away, he starts 0.2 along the track.
                    StartRoutine(FollowCoasterPath(remaining - d, arrived));
                } else {
                    SetPlayerAnimation("Idle");
                }
                break;
            }
            remaining -= d;
            // targetTile stays set when the cap is hit, so the walk goes on next frame.
            if (++passes == kMaxWalkPasses) {
                engine::Debug::Log("10 loops in PlayerController.Update");
                break;
            }
        }
        // Runs on the frame of arrival as well, even though targetTile may just have been emptied,
        // so the last stretch is not skipped.
        CheckForCollisions();
    }
    // Updated on standing frames too, so a new walk casts from where he stood and not from the end
    // of an earlier walk.
    previousPosition = node()->position();
}

// Turns the Meshes child and leaves the player node alone. Yaw 0 serves +z and also a zero
// direction.
void PlayerController::SetPlayerRotation() {
    engine::Node* meshes = node()->FindChild("Meshes");
    if (!meshes) return;
    float yaw = 0.0f;
    if (playerMoveDir.z < -0.5f)
        yaw = 180.0f;
    else if (playerMoveDir.x > 0.5f)
        yaw = 90.0f;
    else if (playerMoveDir.x < -0.5f)
        yaw = -90.0f;
    meshes->SetRotation(engine::math::YawRotation(yaw));
}

void PlayerController::SetPlayerAnimation(const std::string& state) {
    // Recorded before any check, so Update's comparison works without an animator. An unknown name
    // is recorded too, but leaves the animator's flags as they were.
    playerAnimatorState = state;
    engine::Node* meshes = node()->FindChild("Meshes");
    // Undoes the lift of an earlier dance, whatever state comes next.
    if (meshes) meshes->SetLocalPosition(glm::vec3(0.0f));
    static const char* const kStates[] = {"Idle", "Moving", "JumpBack", "Dance"};
    bool known = false;
    for (const char* s : kStates)
        known = known || state == s;
    if (!known) return;
    if (engine::Animator* animator = playerAnimator.get()) {
        // Sets every flag, so exactly one is true and the previous state is switched off.
        for (const char* s : kStates)
            animator->SetBool(s, state == s);
    }
    if (state == "Dance" && meshes) meshes->SetLocalPosition({0.0f, kDanceLift, 0.0f});
}

void PlayerController::ChangePlayerColor(InteractiveColors color) {
    // Gates are given this value, so it changes even when the head or badge is missing.
    playerColor = color;
    engine::Node* head = node()->Find("Meshes/Stickman/Stickman_heads_sphere");
    auto* renderer = head ? head->GetComponent<engine::MeshRenderer>() : nullptr;
    if (renderer)
        renderer->material().SetColor("_BaseColor",
                                      InteractiveColorsHelper::GetColorByInteractiveColor(color));
    // The badge with his colour's symbol.
    engine::Node* badge = node()->Find("Meshes/Stickman/Body/ColorBadge");
    if (auto* r = badge ? badge->GetComponent<engine::MeshRenderer>() : nullptr)
        InteractiveColorsHelper::SetUVByColor(r->material(), color);
}

void PlayerController::CheckForCollisions() {
    // A long frame (up to a third of a second) can cross several objects: each acts in turn
    // along the way, until a gate of another colour sends him back. Every cast starts a hair
    // past the last contact, inside or beyond its collider, so no object acts twice.
    const glm::vec3 to = node()->position();
    glm::vec3 from = previousPosition;
    const engine::LayerMask mask = engine::Layers::GetMask({"Interactive"});
    for (int contact = 0; contact < kMaxContactsPerFrame; ++contact) {
        // The end point stays fixed while the start creeps forward, so contacts are handled in the
        // order he passed them.
        const auto hit = engine::Physics::Linecast(*scene(), from, to, mask);
        if (!hit || !hit->node) return;
        if (!HandleContact(*hit->node)) return;
        const float left = glm::distance(hit->point, to);
        if (left <= kContactStep) return;
        // Moves the start kContactStep towards the end: with 0.5 left the factor is 0.002, which
        // advances 0.001. The check above rules out a zero divisor and overshooting the end.
        from = hit->point + (to - hit->point) * (kContactStep / left);
    }
}

// Objects without a TriggerCollider are passed over and the cast continues behind them.
bool PlayerController::HandleContact(engine::Node& other) {
    auto* trigger = other.GetComponent<TriggerCollider>();
    if (!trigger) return true;
    switch (trigger->triggerColliderType) {
        case TriggerColliderType::interactiveSwitch:
            if (auto* sw = other.GetComponent<SwitchController>()) sw->SwitchPress();
            break;
        case TriggerColliderType::gate:
            if (auto* gate = other.GetComponent<GateController>()) {
                // GateEnter's outcome is read from the counter, which GoBack raises before it
                // starts the hop. This works as long as GoBack is called within GateEnter itself;
                // a later call would go unnoticed here.
                const int before = goBackRequests_;
                gate->GateEnter(playerColor, playerMoveDir);
                if (goBackRequests_ != before) return false;
            }
            break;
        case TriggerColliderType::paintCan:
            if (auto* can = other.GetComponent<PaintCanController>()) {
                // Takes effect at once, so a gate further along the same frame's stretch already
                // sees the new colour.
                ChangePlayerColor(can->paintCanColor);
                can->ShowColorChange(node());
            }
            break;
        case TriggerColliderType::package:
            if (auto* packages = GetComponent<PlayerPackageHandler>())
                packages->MovePackageToPlayer(&other);
            break;
    }
    return true;
}

void PlayerController::EndLevel() {
    engine::Node* scripts = runtimeScripts.get();
    auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    const HelperMethods::AudioVibControllers av =
        helpers ? helpers->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
    // Control goes first, so no swipe can set a new target once the current one is cleared.
    underPlayerControl = false;
    targetTile.reset();
    SetPlayerAnimation("Dance");
    node()->SetRotation(engine::math::YawRotation(180.0f));
    if (GameMenuManager* menus = helpers ? helpers->GetGameMenuManager() : nullptr) {
        const auto* packages = GetComponent<PlayerPackageHandler>();
        menus->ShowEndLevel(true, packages ? packages->packagesDelivered : 0);
    }
    if (av.audioManager) av.audioManager->PlayLevelComplete();
}

void PlayerController::GoBack(glm::vec3 position) {
    ++goBackRequests_;
    StartRoutine(GoBackCoroutine(position));
}

// Flies the arc as a function of time since launch, one position per frame. The horizontal path
// runs opposite to playerMoveDir and not towards goBackPos, so the landing point is expected
// straight behind him, at launch height.
engine::Routine PlayerController::GoBackCoroutine(glm::vec3 goBackPos) {
    // Otherwise Update would go on walking him forward while the hop moves him back.
    targetTile.reset();
    const float gravity = kGoBackGravity;
    const HelperMethods::FlightInfo flight = HelperMethods::CalculateFlightInfo(
        glm::distance(node()->position(), goBackPos), kGoBackAngle, gravity);
    SetPlayerAnimation("JumpBack");
    const glm::vec3 startLaunchPos = node()->position();
    const glm::vec3 horizontalMoveV3(-playerMoveDir.x, 0.0f, -playerMoveDir.z);
    float timer = 0.0f;
    const float vx = flight.initVelocity * kCos60;
    const float vy = flight.initVelocity * kSin60;
    while (timer < flight.flightTime) {
        node()->SetPosition({startLaunchPos.x + timer * vx * horizontalMoveV3.x,
                             startLaunchPos.y + vy * timer - 0.5f * gravity * timer * timer,
                             startLaunchPos.z + timer * vx * horizontalMoveV3.z});
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The loop ends between two frames, short of the landing; this closes the gap. A flight time
    // of zero comes straight here.
    node()->SetPosition(goBackPos);
    SetPlayerAnimation("Idle");
}

void PlayerController::ResetPlayer() {
    // A level change can come mid-ride or mid-hop: those routines must not move him on.
    StopAllRoutines();
    targetTile.reset();
    if (engine::Node* scripts = runtimeScripts.get()) {
        auto* helpers = scripts->GetComponent<HelperMethods>();
        if (CameraManager* camera = helpers ? helpers->GetMainCamera() : nullptr)
            camera->followAllPositions = false;
    }
    node()->SetPosition(glm::vec3(0.0f));
    node()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::Node* meshes = node()->FindChild("Meshes"))
        meshes->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Together with the idle state below, this undoes EndLevel: swipes work again and the dance
    // lift is gone.
    underPlayerControl = true;
    SetPlayerAnimation("Idle");
    if (auto* packages = GetComponent<PlayerPackageHandler>()) {
        // A delivery walk begun just before the change would carry him down the old street.
        packages->StopAllRoutines();
        packages->ResetPackageHandler();
    }
}

engine::Routine PlayerController::PlayPaintParticles() {
    // Held as a handle and looked up again after the wait, as the effect may be destroyed
    // meanwhile.
    engine::Handle<engine::ParticleSystem> effect;
    if (engine::Node* n = node()->Find("Meshes/RotatingParticles/ChangeColor"))
        effect = n->GetComponent<engine::ParticleSystem>();
    if (auto* ps = effect.get()) ps->Play();
    co_await engine::Seconds{kPaintParticlesSeconds};
    if (auto* ps = effect.get()) ps->Stop();
}

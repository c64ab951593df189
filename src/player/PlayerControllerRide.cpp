/*
 * Runs a coaster ride as one routine, from finding the track to setting up the section the courier
 * lands in. The section counter moves before the first step, so the camera, the pause button,
 * LandingTile and the analytics call at the end all work with the new section. The ride then
 * places him on the path once a frame and finishes exactly on its end. Objects used after a frame
 * wait are held as handles and tested again, because the level can change meanwhile.
 */
#include "player/PlayerController.h"

#include <string>

#include "analytics/AnalyticsManager.h"
#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "camera/CameraManager.h"
#include "common/GameConstants.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Rounding.h"
#include "engine/path/PathCreator.h"
#include "flow/GameManager.h"
#include "flow/HelperMethods.h"
#include "level/CoasterController.h"
#include "menus/GameMenuManager.h"
#include "player/BridgeLayer.h"
#include "player/PlayerPackageHandler.h"

// The coaster ride: carries the courier along a track piece at walking speed, lays the
// bridge on the first ride over it, and moves the game between sections.

namespace {

constexpr float kVibrationInterval = 0.2f;
constexpr float kLastSectionCamZOffset = -11.0f;
constexpr float kLastSectionCamZSeconds = 1.0f;
constexpr std::int32_t kDeliverySection = 3;
constexpr std::int32_t kEndSection = 4;

}  // namespace

engine::Routine PlayerController::FollowCoasterPath(float initDistanceTravelled,
                                                    engine::Handle<engine::Node> coasterWalkTile) {
    // The track components sit on the tile's parent. The tile itself only leads to the piece and,
    // by its name, tells which end he boards at.
    engine::Node* tile = coasterWalkTile.get();
    engine::Node* piece = tile ? tile->parent() : nullptr;
    engine::Handle<engine::PathCreator> path =
        piece ? piece->GetComponent<engine::PathCreator>() : nullptr;
    engine::Handle<CoasterController> coasterController =
        piece ? piece->GetComponent<CoasterController>() : nullptr;
    // Nothing has been changed up to here, so leaving now keeps the section, the target tile and
    // player control as they were.
    if (!path || !coasterController) {
        engine::Debug::Log("PlayerController: the coaster tile '" +
                           std::string(tile ? tile->name() : "?") +
                           "' has no track to ride; the courier stays put");
        co_return;
    }
    engine::Node* scripts = runtimeScripts.get();
    engine::Handle<HelperMethods> helpers =
        scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    engine::Handle<CameraManager> cameraManager = helpers ? helpers->GetMainCamera() : nullptr;
    const HelperMethods::AudioVibControllers av =
        helpers ? helpers->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
    // Vibration and bridge layer are used after frame waits and are therefore kept as handles; the
    // audio manager is needed only before the first wait.
    engine::Handle<VibrationManager> vibration = av.vibrationManager;
    engine::Handle<BridgeLayer> bridgeLayer = GetComponent<BridgeLayer>();

    // Ride start.
    if (CameraManager* camera = cameraManager.get()) {
        camera->followAllPositions = true;
        camera->SetCamXOffset(0.0f);
    }
    if (av.audioManager) av.audioManager->PlayBridgeCross();
    float distanceTravelled = initDistanceTravelled;
    // A tile name beginning with "End" means he boards at the far end: the path is then ridden
    // backwards and the section steps down instead of up.
    const bool coasterStart = !tile->name().starts_with("End");
    GameManager* game = gameManager.get();
    if (game && coasterController->incrementSection) {
        if (coasterStart) {
            // Sent before the increment, so it names the section being left, counted from 1:
            // leaving section 0 reports 1, and LevelStarted after the landing reports 2.
            if (AnalyticsManager* analytics = helpers ? helpers->GetAnalyticsManager() : nullptr)
                analytics->LevelCompleted(game->levelNumber, game->activeSection + 1);
            ++game->activeSection;
        } else {
            --game->activeSection;
        }
    }
    targetTile.reset();
    underPlayerControl = false;
    // Without a game manager the section reads as 0, which matches neither special case below.
    const std::int32_t section = game ? game->activeSection : 0;
    if (section == kEndSection) {
        if (CameraManager* camera = cameraManager.get())
            camera->SetCamZOffset(kLastSectionCamZOffset, kLastSectionCamZSeconds);
    } else if (section == kDeliverySection) {
        if (GameMenuManager* menus = helpers ? helpers->GetGameMenuManager() : nullptr)
            menus->HidePauseButton();
    }
    if (BridgeLayer* layer = bridgeLayer.get()) layer->ResetBridgeLayer();
    // Starting at 0 gives a pulse on the first frame that takes any time; later pulses come a
    // little over 0.2 seconds apart, as the timer restarts from the full interval.
    float vibTimer = 0.0f;

    // Ride steps. The piece goes with the level; a level change mid-ride ends the ride.
    while (path && coasterController && distanceTravelled < path->path().length()) {
        // Nothing below moves the piece before the next frame, so its path stands as read.
        const engine::VertexPath& track = path->path();
        const float length = track.length();
        // distanceTravelled counts up in both directions and only the sampled point is mirrored.
        // On a track of length 10 boarded at the far end, 3 travelled puts him at 7.
        const float d = coasterStart ? distanceTravelled : length - distanceTravelled;
        const engine::VertexPath::Placement at = track.PlacementAtDistance(d);
        node()->SetPositionAndRotation(at.point, at.rotation);
        if (!coasterController->planksPlaced) {
            if (BridgeLayer* layer = bridgeLayer.get()) layer->PlacePlank(distanceTravelled, *path);
        }
        // Advancing after the placement lets the first frame show the starting distance itself.
        distanceTravelled += engine::Time::deltaTime() * playerMaxSpeed;
        vibTimer -= engine::Time::deltaTime();
        if (vibTimer < 0.0f) {
            if (VibrationManager* v = vibration.get()) v->VibrateSoft();
            vibTimer = kVibrationInterval;
        }
        co_await engine::NextFrame{};
    }
    // The loop also stops when the piece is gone, and then there is no end point to stand on and
    // no landing to handle.
    if (!path || !coasterController) co_return;

    // Ride end.
    const float length = path->path().length();
    // The last frame of the loop leaves him short of the end, so he is set exactly on it: the full
    // length going forward, 0 coming back.
    const float end = coasterStart ? length : 0.0f;
    const engine::VertexPath::Placement last = path->path().PlacementAtDistance(end);
    node()->SetPositionAndRotation(last.point, last.rotation);
    if (!coasterController->planksPlaced) {
        // The loop only passes distances below the length, so the full length needs this call of
        // its own.
        if (BridgeLayer* layer = bridgeLayer.get()) layer->PlacePlank(length, *path);
    }
    // Set only once the end is reached, so a ride cut short does not mark the bridge as laid.
    coasterController->planksPlaced = true;

    // Looked up again because the game manager may have gone during the ride; -1 then matches none
    // of the landing branches.
    game = gameManager.get();
    const std::int32_t landed = game ? game->activeSection : -1;
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (landed >= 0 && landed <= 2) {
        // Control comes back only if a walkable tile lies near the landing point, while
        // LevelStarted is sent either way.
        if (LandingTile()) {
            SetPlayerAnimation("Idle");
            previousPosition = node()->position();
            underPlayerControl = true;
            node()->SetRotation(identity);
        }
        if (AnalyticsManager* analytics = helpers ? helpers->GetAnalyticsManager() : nullptr)
            analytics->LevelStarted(game->levelNumber, landed + 1);
    } else if (landed == kDeliverySection) {
        node()->SetRotation(identity);
        // The street runs forward: the walk chains along playerMoveDir, and the swipe that led
        // onto the track may have been sideways.
        playerMoveDir = {0.0f, 0.0f, 1.0f};
        SetPlayerRotation();
        // The tile is looked up in the direction just set, so playerMoveDir has to change first.
        targetTile = PlayerMoveAvailable(playerMoveDir);
        if (auto* packages = GetComponent<PlayerPackageHandler>())
            packages->StartRoutine(packages->DeliverPackagesCoroutine());
    } else if (landed == kEndSection) {
        EndLevel();
    }
    if (CameraManager* camera = cameraManager.get()) {
        camera->followAllPositions = false;
        // The offset is his x rounded to a whole number, with halves going to the even one: 2.5
        // gives 2 and 3.5 gives 4.
        camera->SetCamXOffset(engine::math::RoundHalfEven(node()->position().x));
    }
}

// Returns the first tile of the active section within reach, which need not be the nearest. It
// measures from where he stands now, so the ride must set its final position before calling. No
// game manager, a section outside walkableTiles or no tile in reach gives nullptr.
engine::Node* PlayerController::LandingTile() const {
    const GameManager* game = gameManager.get();
    if (!game) return nullptr;
    const std::int32_t s = game->activeSection;
    if (s < 0 || static_cast<std::size_t>(s) >= game->walkableTiles.size()) return nullptr;
    const glm::vec3 here = node()->position();
    for (const auto& handle : game->walkableTiles[static_cast<std::size_t>(s)]) {
        engine::Node* tile = handle.get();
        if (tile &&
            glm::distance(tile->position(), here) < GameConstants::sameDistanceThreshold + 1.0f)
            return tile;
    }
    return nullptr;
}

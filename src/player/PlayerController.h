#pragma once

#include <string>

#include <glm/glm.hpp>

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
}
class GameManager;

/// The courier: walks tile after tile in the swiped direction until no tile lies ahead,
/// meets the interactive objects on his way, hops back from gates of another colour, dances
/// at the end of the level and is reset at every level load.
class PlayerController : public engine::Component {
  public:
    /// World units per second, on foot and on the coaster.
    float playerMaxSpeed = 5.0f;
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<GameManager> gameManager;
    /// Direction of the last move request that was not ignored; (0, 0, 0) before the first.
    glm::vec3 playerMoveDir{0.0f};
    /// The tile being walked to; empty while the courier stands.
    engine::Handle<engine::Node> targetTile;
    /// Swipes are accepted.
    bool underPlayerControl = true;
    engine::Handle<engine::Animator> playerAnimator;
    std::string playerAnimatorState;
    /// The courier's position at the end of the previous frame: the start of the contact cast.
    glm::vec3 previousPosition{0.0f};
    /// Read every frame by the packages on the board.
    InteractiveColors playerColor = InteractiveColors::orange;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// A swipe: (+-1, 0, 0) or (0, 0, +-1). Ignored while walking or out of control.
    void RequestedTouchDirection(glm::vec3 direction);
    void ChangePlayerColor(InteractiveColors color);
    /// Stops the courier for good in this level: he dances and the end-level menu opens.
    void EndLevel();
    /// Hops back onto position along a ballistic arc (a gate of another colour).
    void GoBack(glm::vec3 position);
    /// Back to the level's start: at the origin, unturned, under control, idle, empty-handed.
    void ResetPlayer();
    /// Switches the animation to one of "Idle", "Moving", "JumpBack", "Dance".
    void SetPlayerAnimation(const std::string& state);
    /// The animation state last set.
    const std::string& animatorState() const { return playerAnimatorState; }

  private:
    engine::Node* PlayerMoveAvailable(glm::vec3 direction) const;
    // The first tile of the active section that matches point, or nullptr.
    engine::Node* TileAt(glm::vec3 point) const;
    void SetPlayerRotation();
    void CheckForCollisions();
    // Acts on one contact; false when it turned the courier back (the rest of the way is void).
    bool HandleContact(engine::Node& other);
    engine::Routine PlayPaintParticles();
    /// The coaster ride from tile, starting distance along the track.
    engine::Routine FollowCoasterPath(float initDistanceTravelled,
                                      engine::Handle<engine::Node> coasterWalkTile);
    // After a ride: the first tile of the active section within reach of the courier.
    engine::Node* LandingTile() const;
    engine::Routine GoBackCoroutine(glm::vec3 goBackPos);

    // Counts GoBack calls, so a contact can tell that it sent the courier back.
    int goBackRequests_ = 0;
};

#pragma once

#include <string>

#include <glm/glm.hpp>

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

class GameManager;

/// The courier: his colour, whether swipes are accepted, his animation state and the reset at
/// every level load.
class PlayerController : public engine::Component {
  public:
    /// Swipes are accepted.
    bool underPlayerControl = true;
    /// Read every frame by the packages on the board.
    InteractiveColors playerColor = InteractiveColors::orange;
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<GameManager> gameManager;
    glm::vec3 previousPosition{0.0f};

    void Awake() override;
    void Start() override;

    void ChangePlayerColor(InteractiveColors color);
    /// Back to the level's start: at the origin, unturned, under control, idle, empty-handed.
    void ResetPlayer();
    /// Switches the animation to one of "Idle", "Moving", "JumpBack", "Dance".
    void SetPlayerAnimation(const std::string& state);
    /// The animation state last set.
    const std::string& animatorState() const { return animatorState_; }

  private:
    std::string animatorState_ = "Idle";
};

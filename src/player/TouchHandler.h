#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

class GameMenuManager;
class PlayerController;

/// Turns a finger swipe into one of the four board directions for the courier, once per
/// press. On desktops the arrow keys act as swipes along the same path.
class TouchHandler : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<PlayerController> playerController;
    /// Screen position where the current press began.
    glm::vec2 startTouch{0.0f};
    /// This frame's displacement from startTouch; (0, 0) without an active press.
    glm::vec2 swipeDelta{0.0f};
    bool activePress = false;
    /// The current press has already produced its swipe.
    bool activeSwipe = false;
    engine::Handle<GameMenuManager> gameMenuManager;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Drops the current press; the finger must come down again for another swipe.
    void EndPress();

    /// The swipe distance in pixels: swipeThresholdInDPs × dpi / 160 × pixelScale.
    static float SwipeThreshold(float dpi, float pixelScale);
    /// The board direction of a displacement by its dominant axis; a tie goes vertical.
    static glm::vec3 SwipeDirection(glm::vec2 delta);

  private:
    void UpdatePlayerReference();
    // What every recognised swipe (or arrow key) does.
    void Swipe(glm::vec3 direction);
};

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

class GameMenuManager;

/// A button of the menu frame (the pause button): forwards its press to GameMenuManager.
class GameMenuButton : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<GameMenuManager> gameMenuManager;

    void Awake() override;
    /// Bound to the button's click with its type string.
    void GameButtonPress(const std::string& buttonType);

  private:
    void Find();
};

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

class PauseMenuManager;

/// A button of the pause menu: forwards its press with its type string; the two switches
/// also show their "On" child while their setting is on.
class PauseMenuButton : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<PauseMenuManager> pauseMenuManager;

    void Awake() override;
    void PauseMenuButtonPress(const std::string& buttonType);
    /// Shows "On" when the named setting is on ("Music", "Vibration"); any other type shows it.
    void ToggleSetting(const std::string& buttonType);
    void SetToggle(bool enable);

  private:
    void Find();
};

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

class StartLevelMenuManager;

/// A button of the start menu: forwards its press to the StartLevelMenuManager.
class StartLevelMenuButton : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<StartLevelMenuManager> startLevelMenuManager;

    void Awake() override;
    void StartLevelMenuButtonPress(const std::string& buttonType);

  private:
    void Find();
};

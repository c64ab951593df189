#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

class MessageMenuManager;

/// A button of the message menu: forwards its press to the MessageMenuManager.
class MessageMenuButton : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<MessageMenuManager> messageMenuManager;

    void Awake() override;
    void MessageMenuPress(const std::string& buttonType);

  private:
    void Find();
};

#pragma once

#include <string>

#include "common/MessageMenuMessage.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

/// The panel shown once every level is played: it invites a rating and stays up for good.
class MessageMenuManager final : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;

    void Awake() override;
    void Start() override;

    /// Every message shows the same panel.
    void OpenMessageMenu(bool open, MessageMenuMessage message);
    /// "Rate" opens the store page (each press again); any other type does nothing.
    void MessageMenuPress(const std::string& buttonType);
    bool isOpen() const;
    MessageMenuMessage message() const { return message_; }

  private:
    MessageMenuMessage message_ = MessageMenuMessage::None;
    bool opened_ = false;
};

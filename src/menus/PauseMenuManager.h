#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

class PauseMenuButton;

/// The pause menu: the music and vibration switches (saved at once), a restart of the level,
/// the store page for a rating, and a close button. The board keeps running behind it.
class PauseMenuManager final : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;

    void Awake() override;
    void Start() override;

    void OpenPauseMenu(bool open);
    /// "PauseMenuClose", "Music", "Vibration", "Restart", "Rate"; any other type does nothing.
    /// The button may be nullptr (Escape closes the menu without one).
    void PauseMenuPress(const std::string& buttonType, PauseMenuButton* pauseMenuButton);
    bool isOpen() const;
};

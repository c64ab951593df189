#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

namespace engine {
class UIGroup;
}

/// The overlay at the start of every level: the swipe hint and the buttons at the bottom right
/// (the way into the skins menu). Shown in full at each level load, faded out by the first
/// swipe.
class StartLevelMenuManager : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    bool menuShowing = false;

    void Awake() override;
    void Start() override;

    /// Shows the menu at once, or fades it out over 0.5 s; a call that changes nothing is
    /// ignored.
    void ShowMenu(bool show);
    /// "Skins" opens the skins menu; any other type does nothing.
    void StartLevelButtonPress(const std::string& buttonType);
    /// The menu's alpha as the player sees it.
    float alpha() const;

  private:
    // Poses the swipe hint every frame only while the menu can be seen: faded out, its hand
    // keeps its clock and is posed when next looked at.
    void PoseHintWhileSeen();
    engine::Routine FadeOutStartMenu(engine::Handle<engine::UIGroup> group,
                                     engine::Handle<engine::Node> bottomRightButtons);
};

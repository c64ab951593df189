#pragma once

#include <cstdint>
#include <string>

#include "common/MessageMenuMessage.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

class GameTopBannerManager;
class LoadingScreenManager;

/// The hub of the menu frame: every part of the game opens and closes menus through it.
class GameMenuManager : public engine::Component {
  public:
    // The menus' nodes, set by the scene.
    engine::Handle<engine::Node> pauseMenuXform;
    engine::Handle<engine::Node> gameTopBanner;
    engine::Handle<engine::Node> endLevelMenu;
    engine::Handle<engine::Node> loadingScreen;
    engine::Handle<engine::Node> startLevelContainer;
    engine::Handle<engine::Node> skinsMenuContainer;
    engine::Handle<engine::Node> messageMenuContainer;
    engine::Handle<engine::Node> runtimeScripts;

    /// Which menus are open, until the menus themselves tell.
    bool startMenuShown = false;
    bool endLevelMenuShown = false;
    bool pauseMenuShown = false;
    bool skinsMenuShown = false;
    bool messageMenuShown = false;
    MessageMenuMessage messageMenuMessage = MessageMenuMessage::None;

    void Awake() override;

    /// At every level load: start menu shown, every banner item on.
    void ShowStartLevel();
    /// Closes the end-level menu at once, or opens it after the lead-in.
    void ShowEndLevel(bool show, std::int32_t packagesDelivered);
    /// Fades the loading screen in or out (0.5 s per layer, caption included) and returns it
    /// so the caller can watch activeTransition.
    LoadingScreenManager* ShowLoadingScreen(bool show);
    void ShowMessageMenu(MessageMenuMessage message);
    /// Coaster ride into the last section: everything but the pause button.
    void HidePauseButton();
    /// Every recognised swipe; only the first of a level closes the start menu.
    void PlayerGameSwipe();
    void GameButtonPress(const std::string& buttonType);

  private:
    engine::Routine ShowEndLevelCoroutine(bool show, std::int32_t packagesDelivered);
    // Every effect under the level's "EndLevel/LightHouse/ParticleSystems", from the start.
    void ReplayLightHouseParticles();
    GameTopBannerManager* banner() const;
};

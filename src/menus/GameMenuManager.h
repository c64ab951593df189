#pragma once

#include <cstdint>
#include <string>

#include "common/MessageMenuMessage.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

class EndLevelMenu;
class GameTopBannerManager;
class HelperMethods;
class LoadingScreenManager;
class MessageMenuManager;
class PauseMenuManager;
class SkinsMenuManager;
class StartLevelMenuManager;

/// The hub of the menu frame: every part of the game opens and closes menus through it. It fits
/// the overlay into the screen's safe area, writes the coin count, leads into the end-level
/// menu and opens the store page. Escape (a phone's back button) opens the pause menu while the
/// pause button is shown and closes it when it is open.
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
    /// Host of the store listing page; only a plain host name is used (anything else falls back
    /// to the default), the path and the query are fixed.
    std::string storeHost = kDefaultStoreHost;
    static constexpr const char* kDefaultStoreHost = "play.google.com";

    void Awake() override;
    void Start() override;
    void Update() override;

    /// At every level load: start menu shown, every banner item on, level bar empty and
    /// labelled, coin count written.
    void ShowStartLevel();
    /// Coaster ride into the last section: everything but the pause button.
    void HidePauseButton();
    /// Closes the end-level menu at once (false), or opens it after the lead-in (true).
    void ShowEndLevel(bool show, std::int32_t packagesDelivered);
    /// Fades the loading screen in or out (0.5 s per layer, caption included) and returns it
    /// so the caller can watch activeTransition.
    LoadingScreenManager* ShowLoadingScreen(bool show);
    /// "PauseMenu" opens the pause menu; any other type does nothing.
    void GameButtonPress(const std::string& buttonType);
    /// Every recognised swipe; only the first of a level closes the start menu.
    void PlayerGameSwipe();
    void ShowMessageMenu(MessageMenuMessage message);
    /// Opens the game's store listing page (desktop: the browser; headless: a log line).
    void GoToRating();
    /// The address GoToRating opens.
    std::string StoreUrl() const;

    // The menus, for the state snapshot and the tests (nullptr when the scene lacks one).
    StartLevelMenuManager* startMenu() const;
    EndLevelMenu* endLevel() const;
    PauseMenuManager* pauseMenu() const;
    SkinsMenuManager* skinsMenu() const;
    MessageMenuManager* messageMenu() const;
    LoadingScreenManager* loading() const;
    GameTopBannerManager* banner() const;

  private:
    engine::Routine SetupMenus();
    engine::Routine ShowEndLevelCoroutine(bool show, std::int32_t packagesDelivered);
    // Every effect under the level's "EndLevel/LightHouse/ParticleSystems", from the start.
    void ReplayLightHouseParticles();
    void UpdateCoinValue(bool rollValue);
    HelperMethods* helpers() const;
    engine::RoutineId endLevelLeadIn_ = 0;
};

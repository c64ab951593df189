#include "menus/GameMenuManager.h"

#include "engine/core/Scene.h"
#include "menus/GameTopBannerManager.h"
#include "menus/LoadingScreenManager.h"

namespace {
constexpr float kLoadingFadeSeconds = 0.5f;
constexpr float kEndLevelLeadInSeconds = 1.0f;
}  // namespace

void GameMenuManager::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

GameTopBannerManager* GameMenuManager::banner() const {
    engine::Node* n = gameTopBanner.get();
    return n ? n->GetComponent<GameTopBannerManager>() : nullptr;
}

void GameMenuManager::ShowStartLevel() {
    startMenuShown = true;
    if (auto* b = banner()) {
        b->EnableTopBannerObjects(true, true, true, true);
        b->ResetLevelBarProgress();
    }
}

void GameMenuManager::ShowEndLevel(bool show, std::int32_t packagesDelivered) {
    StartRoutine(ShowEndLevelCoroutine(show, packagesDelivered));
}

engine::Routine GameMenuManager::ShowEndLevelCoroutine(bool show, std::int32_t packagesDelivered) {
    (void)packagesDelivered;
    if (!show) {
        endLevelMenuShown = false;
        co_return;
    }
    co_await engine::Seconds{kEndLevelLeadInSeconds};
    if (auto* b = banner()) b->EnableTopBannerObjects(true, false, false, false);
    pauseMenuShown = false;
    endLevelMenuShown = true;
}

LoadingScreenManager* GameMenuManager::ShowLoadingScreen(bool show) {
    engine::Node* n = loadingScreen.get();
    auto* screen = n ? n->GetComponent<LoadingScreenManager>() : nullptr;
    if (screen) screen->ShowLoadingScreen(show, kLoadingFadeSeconds, true);
    return screen;
}

void GameMenuManager::ShowMessageMenu(MessageMenuMessage message) {
    messageMenuShown = true;
    messageMenuMessage = message;
}

void GameMenuManager::HidePauseButton() {
    if (auto* b = banner()) b->EnableTopBannerObjects(true, true, true, false);
}

void GameMenuManager::PlayerGameSwipe() {
    startMenuShown = false;
}

void GameMenuManager::GameButtonPress(const std::string& buttonType) {
    if (buttonType == "PauseMenu") pauseMenuShown = true;
}

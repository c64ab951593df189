#include "menus/GameTopBannerManager.h"

#include "engine/core/Scene.h"

void GameTopBannerManager::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    levelCompletionBar = node()->FindChild("LevelCompletionBar");
    coinsDisplay = node()->FindChild("Coins");
    pauseButton = node()->FindChild("Pause");
}

void GameTopBannerManager::Start() {
    EnableTopBannerObjects(true, true, true, true);
}

void GameTopBannerManager::EnableTopBannerObjects(bool enableCoins, bool coinsBack,
                                                  bool enablelevelBar, bool enablePauseButton) {
    if (engine::Node* coins = coinsDisplay.get()) coins->SetActive(enableCoins);
    coinsOverrideSorting = !coinsBack;
    coinsSortingOrder = coinsBack ? 0 : 50;
    if (engine::Node* bar = levelCompletionBar.get()) bar->SetActive(enablelevelBar);
    if (engine::Node* pause = pauseButton.get()) pause->SetActive(enablePauseButton);
}

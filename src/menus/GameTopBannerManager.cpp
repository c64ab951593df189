#include "menus/GameTopBannerManager.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "menus/LevelCompletionBar.h"

namespace {
constexpr int kCoinsFrontOrder = 50;
}  // namespace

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
    if (engine::Node* coins = coinsDisplay.get()) {
        coins->SetActive(enableCoins);
        if (auto* canvas = coins->GetComponent<engine::Canvas>()) {
            canvas->SetOverrideSorting(!coinsBack);
            canvas->SetSortingOrder(coinsBack ? 0 : kCoinsFrontOrder);
        }
    }
    if (engine::Node* bar = levelCompletionBar.get()) bar->SetActive(enablelevelBar);
    if (engine::Node* pause = pauseButton.get()) pause->SetActive(enablePauseButton);
}

void GameTopBannerManager::ResetLevelBarProgress() {
    engine::Node* bar = levelCompletionBar.get();
    if (!bar) return;
    if (auto* progress = bar->GetComponent<LevelCompletionBar>()) progress->ResetProgressBar();
    engine::Node* scripts = runtimeScripts.get();
    const auto* game = scripts ? scripts->GetComponent<GameManager>() : nullptr;
    engine::Node* label = bar->Find("FillArea/LevelText");
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    if (game && text) text->SetText("Level " + std::to_string(game->levelNumber));
}

bool GameTopBannerManager::coinsInFront() const {
    const engine::Node* coins = coinsDisplay.get();
    const auto* canvas = coins ? coins->GetComponent<engine::Canvas>() : nullptr;
    return canvas && canvas->overrideSorting();
}

#include "menus/GameTopBannerManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "menus/LevelCompletionBar.h"

namespace {
constexpr int kCoinsFrontOrder = 50;
// The pill's width around its count: the icon and the gap before the digits, the margin after
// them, and the narrowest pill (room for three digits).
constexpr float kPillLead = 114.0f;
constexpr float kPillTail = 18.0f;
constexpr float kPillMinWidth = 240.0f;
constexpr float kPillMaxWidth = 276.0f;  // ends just short of the level bar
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

void GameTopBannerManager::LateUpdate() {
    // Asked every frame, and the label and pill stay the same nodes for the whole run: they are
    // found once and kept as handles, and found again only if one of them goes away.
    engine::Text* text = coinText_.get();
    engine::RectTransform* pill = coinPill_.get();
    if (!text || !pill) {
        engine::Node* coins = coinsDisplay.get();
        engine::Node* label = coins ? coins->Find("Text") : nullptr;
        coinText_ = text = label ? label->GetComponent<engine::Text>() : nullptr;
        coinPill_ = pill = coins ? coins->GetComponent<engine::RectTransform>() : nullptr;
    }
    if (!text || !pill || text->text() == fittedCoinText_) return;
    if (fittedCoinText_.empty()) coinFontSize_ = text->fontSize();
    fittedCoinText_ = text->text();
    // Grow up to the level bar; past that the digits get smaller instead.
    text->SetFontSize(coinFontSize_);
    const float room = kPillMaxWidth - kPillLead - kPillTail;
    const float digits = text->preferredWidth();
    if (digits > room) text->SetFontSize(coinFontSize_ * room / digits);
    const float width =
        std::clamp(kPillLead + text->preferredWidth() + kPillTail, kPillMinWidth, kPillMaxWidth);
    pill->SetSizeDelta({width, pill->sizeDelta().y});
    if (auto* labelRect = text->node()->GetComponent<engine::RectTransform>())
        labelRect->SetSizeDelta({width - kPillLead, labelRect->sizeDelta().y});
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

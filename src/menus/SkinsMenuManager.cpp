/*
 * Opens and closes the hat shop, sells and selects hats, and counts the coin label down after a
 * purchase. A card's press arrives in SkinsMenuButtonPress; HandleSkinsButtonPress then selects,
 * sells or refuses the hat and redraws the cards. A purchase grants the hat at once, but
 * RollCoinsFromPurchase takes the coins a frame later, and coinsOwed_ covers the gap. The roots
 * are sought in Awake and, if one is missing, again in Start, because OpenSkinsMenu works on the
 * showroom's camera and animators.
 */
#include "menus/SkinsMenuManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "camera/CameraManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/GameTopBannerManager.h"
#include "menus/SkinsMenuButton.h"
#include "player/PlayerHatHandler.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"

namespace {

bool Owns(const GameValues& values, PlayerHats hat) {
    const auto& owned = values.earnedPlayerHats;
    return std::find(owned.begin(), owned.end(), hat) != owned.end();
}

engine::Camera* CameraOf(CameraManager* manager) {
    return manager ? manager->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace

void SkinsMenuManager::Awake() {
    FindRoots();
}

void SkinsMenuManager::FindRoots() {
    // There is no early exit, so among several roots of one name the last is kept.
    for (const auto& root : scene()->roots()) {
        if (root->name() == "RuntimeScripts") runtimeScripts = root.get();
        if (root->name() == "AlternateScenes") skinsXform = root->FindChild("Skins");
    }
}

void SkinsMenuManager::Start() {
    // The scene may build the showroom after the menus; by the first frame it stands.
    if (!runtimeScripts.get() || !skinsXform.get()) FindRoots();
    // Closing at the start also puts the board camera on and the showroom's off, and defers the
    // showroom's poses.
    OpenSkinsMenu(false);
}

HelperMethods* SkinsMenuManager::helpers() const {
    engine::Node* scripts = runtimeScripts.get();
    return scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
}

void SkinsMenuManager::OpenSkinsMenu(bool open) {
    HelperMethods* h = helpers();
    GameMenuManager* menus = h ? h->GetGameMenuManager() : nullptr;
    engine::Camera* boardCamera = CameraOf(h ? h->GetMainCamera() : nullptr);
    engine::Node* showroom = skinsXform.get();
    engine::Node* container = showroom ? showroom->FindChild("CameraContainer") : nullptr;
    engine::Camera* skinsCamera =
        container ? container->GetComponentInChildren<engine::Camera>(true) : nullptr;
    engine::Node* background = node()->FindChild("Background");
    engine::Node* panel = node()->FindChild("SkinsMenu");
    GameTopBannerManager* banner = nullptr;
    if (menus)
        if (engine::Node* b = menus->gameTopBanner.get())
            banner = b->GetComponent<GameTopBannerManager>();

    // isOpen() reports this flag and not the state of the nodes, so it holds even where the
    // background or panel is missing.
    open_ = open;
    if (background) background->SetActive(open);
    if (panel) panel->SetActive(open);
    if (open) {
        if (h && background)
            h->FadeInMenuBackground(background->GetComponent<engine::Image>(), 0.4f);
        SetupHatsMenu(true);
    }
    if (boardCamera) boardCamera->SetEnabled(!open);
    if (skinsCamera) skinsCamera->SetEnabled(open);
    // Open, the coin counter draws in front of the shop.
    if (banner) banner->EnableTopBannerObjects(true, !open, true, true);
    // The camera's parent is made active on closing too; only the camera's enabled state follows
    // open.
    if (skinsCamera && skinsCamera->node()->parent())
        skinsCamera->node()->parent()->SetActive(true);
    // Closed, the showroom is out of every camera's sight: its courier keeps his clock but is
    // posed only when he is next looked at (opening poses him at once).
    if (showroom)
        for (engine::Animator* a : showroom->GetComponentsInChildren<engine::Animator>(true))
            a->SetPoseDeferred(!open);
    // Its camera sways round him only to be seen.
    if (auto* sway = skinsCamera ? skinsCamera->GetComponent<CameraManager>() : nullptr)
        sway->SetSwayDeferred(!open);
}

void SkinsMenuManager::SkinsMenuButtonPress(const std::string& buttonType,
                                            SkinsMenuButton* skinsMenuButton, std::int32_t itemCost,
                                            PlayerHats hat) {
    if (buttonType == "Close") {
        const auto av =
            helpers() ? helpers()->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
        if (av.audioManager) av.audioManager->PlayButtonClosePress();
        if (av.vibrationManager) av.vibrationManager->VibrateSoft();
        OpenSkinsMenu(false);
    } else if (buttonType == "Skin") {
        HandleSkinsButtonPress(skinsMenuButton, itemCost, hat);
    }
}

void SkinsMenuManager::HandleSkinsButtonPress(SkinsMenuButton* skinsMenuButton,
                                              std::int32_t itemCost, PlayerHats hat) {
    GameValues* values = GameValues::instance;
    const auto av =
        helpers() ? helpers()->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
    if (values && hat != PlayerHats::none) {
        // Ownership is tested before the price, so a hat already owned is not charged again: the
        // press just selects it, saves and updates the models.
        if (Owns(*values, hat)) {
            if (av.vibrationManager) av.vibrationManager->VibrateSoft();
            if (av.audioManager) av.audioManager->PlayButtonPress();
            values->playerHat = hat;
            LoadSaveGame::SaveGameData(*values);
            UpdatePlayerHat();
        } else if (std::int64_t{values->playerCoins} - coinsOwed_ < itemCost) {
            // Reached when the price is above the count less the coins still owed. With 350 coins
            // and 300 owed only 50 are free, so a hat at 100 is refused although the count still
            // reads 350.
            if (skinsMenuButton) StartRoutine(skinsMenuButton->NoPurchaseCoroutine());
            if (av.vibrationManager) av.vibrationManager->VibrateMedium();
            if (av.audioManager) av.audioManager->PlayError();
        } else {
            if (av.vibrationManager) av.vibrationManager->VibrateSoft();
            if (av.audioManager) av.audioManager->PlayPurchase();
            // The hat is granted now, so the redraw at the end already shows the card as owned.
            // Nothing is saved in this branch: the roll saves the hat together with the lowered
            // count one frame later.
            values->earnedPlayerHats.push_back(hat);
            values->playerHat = hat;
            // The roll takes the coins a frame from now; a second press before then must
            // not spend them again.
            coinsOwed_ += itemCost;
            StartRoutine(RollCoinsFromPurchase(itemCost));
            UpdatePlayerHat();
            if (skinsMenuButton)
                if (engine::Node* stars = skinsMenuButton->node()->Find("ButtonImage/StarPS"))
                    if (auto* ps = stars->GetComponent<engine::ParticleSystem>()) {
                        // Cleared first, so that the stars start afresh even if those of an
                        // earlier purchase are still in the air.
                        ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
                        ps->Play();
                    }
        }
    }
    // Comes after every case, because highlight, price and ownership are read from the values that
    // may just have changed.
    SetupHatsMenu(false);
}

void SkinsMenuManager::SetupHatsMenu(bool openingMenu) {
    engine::Node* grid = hatsGrid.get();
    if (!grid) return;
    // A grid with more cards than hats leaves the extra ones as they are.
    const std::size_t count = std::min(grid->childCount(), playerHatsItems.size());
    for (std::size_t i = 0; i < count; ++i) {
        auto* button = grid->child(i)->GetComponent<SkinsMenuButton>();
        // A child without a SkinsMenuButton still uses up its index: its hat is passed over, not
        // moved on to the next card.
        if (!button) continue;
        const PlayerHats hat = playerHatsItems[i];
        const auto price = hatMenuDict.find(hat);
        // Each hat in playerHatsItems has a price in hatMenuDict. A new one must go into both, or
        // its card shows 0 and the hat can be had for nothing.
        button->SetHatButton(hat, price != hatMenuDict.end() ? price->second : 0, openingMenu);
    }
}

// PlacePlayerHat is given no hat here, so playerHat must be set in GameValues before this call, as
// both callers do.
void SkinsMenuManager::UpdatePlayerHat() {
    for (const auto& character : playerPrefabs)
        if (engine::Node* n = character.get())
            if (auto* hats = n->GetComponent<PlayerHatHandler>()) hats->PlacePlayerHat();
}

// Looked up afresh at each call; the result is nullptr if a link on the way to "Coins" is missing.
engine::Node* SkinsMenuManager::CoinCounter() const {
    HelperMethods* h = helpers();
    GameMenuManager* menus = h ? h->GetGameMenuManager() : nullptr;
    engine::Node* banner = menus ? menus->gameTopBanner.get() : nullptr;
    return banner ? banner->FindChild("Coins") : nullptr;
}

engine::Routine SkinsMenuManager::RollCoinsFromPurchase(std::int32_t itemCost) {
    // An older roll still counting leaves when it reads false, and the frame's wait gives it time
    // to do so before the flag is raised again.
    coinsBeingRolled = false;
    co_await engine::NextFrame{};
    coinsBeingRolled = true;
    engine::Node* coins = CoinCounter();
    if (auto* animator = coins ? coins->GetComponent<engine::Animator>() : nullptr) {
        animator->SetSpeed(2.0f);
        animator->Play("Idle", 0.0f);
    }
    GameValues* values = GameValues::instance;
    // The debt and the count drop with no wait between them, so no press can see one without the
    // other: 400 coins with 300 owed become 100 with none owed, and 100 are free either way.
    coinsOwed_ -= itemCost;
    if (!values) co_return;
    // The count moves on exactly and the label shows it rounded, so the roll takes its
    // 1.5 s at any frame rate (rounding the count itself would hold it back a little each
    // frame).
    double exact = values->playerCoins;
    values->playerCoins -= itemCost;
    LoadSaveGame::SaveGameData(*values);
    // A price of 300 gives 200 coins a second, which is 4 a frame at frames of 0.02 s.
    const double speed = (exact - values->playerCoins) / 1.5;
    engine::Handle<engine::Text> label =
        coins && coins->FindChild("Text") ? coins->FindChild("Text")->GetComponent<engine::Text>()
                                          : nullptr;
    while (true) {
        values = GameValues::instance;
        if (!values) co_return;
        // Read again each frame, so the label ends on the current count even if that changes
        // during the roll, upwards included.
        const double target = values->playerCoins;
        // Exact equality works on these doubles because the last step assigns target itself
        // instead of adding to exact.
        if (exact == target) co_return;
        const double step = speed * engine::Time::deltaTime();
        exact = std::abs(target - exact) <= step ? target : exact + (target > exact ? step : -step);
        if (engine::Text* text = label.get())
            text->SetText(
                std::to_string(static_cast<long long>(std::nearbyint(exact))));  // halves to even
        // Checked after the label is written, so a roll that has been replaced still finishes its
        // current step.
        if (!coinsBeingRolled) co_return;
        co_await engine::NextFrame{};
    }
}

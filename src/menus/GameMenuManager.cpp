/*
 * Routes menu requests from the rest of the game to the menu components, looking each one up on
 * its node at the moment of use, so that a menu the scene lacks is skipped. Escape is polled in
 * Update and opens the pause menu through the same GameButtonPress that the on-screen button uses.
 * Two jobs run as routines over several frames: the setup of safe area and coin count, and the
 * delayed opening of the end-level menu, whose id is kept so that a newer request can cancel it.
 */
#include "menus/GameMenuManager.h"

#include <string>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "common/VolatileGameValues.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/HelperMethods.h"
#include "menus/EndLevelMenu.h"
#include "menus/GameTopBannerManager.h"
#include "menus/LoadingScreenManager.h"
#include "menus/MessageMenuManager.h"
#include "menus/PauseMenuManager.h"
#include "menus/SkinsMenuManager.h"
#include "menus/StartLevelMenuManager.h"
#include "save/GameValues.h"

namespace {

constexpr float kLoadingFadeSeconds = 0.5f;
constexpr float kEndLevelLeadInSeconds = 1.0f;
constexpr int kSetupFrames = 3;
constexpr const char* kStorePath = "/store/apps/details";
constexpr const char* kStoreAppId = "com.Quillmont.Parcelhop";

// An empty handle and a node without the component both give nullptr, so callers test the result.
// Nothing is cached: each call sees the node as it is now.
template <class T>
T* On(const engine::Handle<engine::Node>& node) {
    engine::Node* n = node.get();
    return n ? n->GetComponent<T>() : nullptr;
}

// A host name of letters, digits, dots and dashes: nothing that could add a path, a query, a
// user or another scheme to the address.
bool PlainHost(const std::string& host) {
    // 253 characters is the longest a DNS name can be in text form. The emptiness test must come
    // first, because front() on an empty string is undefined.
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-')
        return false;
    for (char c : host) {
        // The ranges are spelled out so that the result does not depend on the locale. A slash, a
        // colon, a question mark or an @ anywhere in the host rejects the whole string.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void GameMenuManager::Awake() {
    // helpers() reads this handle, so sounds, vibration and the lighthouse effects depend on it
    // being found here.
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void GameMenuManager::Start() {
    StartRoutine(SetupMenus());
}

HelperMethods* GameMenuManager::helpers() const {
    return On<HelperMethods>(runtimeScripts);
}

StartLevelMenuManager* GameMenuManager::startMenu() const {
    return On<StartLevelMenuManager>(startLevelContainer);
}
EndLevelMenu* GameMenuManager::endLevel() const {
    return On<EndLevelMenu>(endLevelMenu);
}
PauseMenuManager* GameMenuManager::pauseMenu() const {
    return On<PauseMenuManager>(pauseMenuXform);
}
SkinsMenuManager* GameMenuManager::skinsMenu() const {
    return On<SkinsMenuManager>(skinsMenuContainer);
}
MessageMenuManager* GameMenuManager::messageMenu() const {
    return On<MessageMenuManager>(messageMenuContainer);
}
LoadingScreenManager* GameMenuManager::loading() const {
    return On<LoadingScreenManager>(loadingScreen);
}
GameTopBannerManager* GameMenuManager::banner() const {
    return On<GameTopBannerManager>(gameTopBanner);
}

engine::Routine GameMenuManager::SetupMenus() {
    // The canvas scale and the safe area are read once, after these frames have passed; this
    // routine does not fit the rect again later.
    for (int i = 0; i < kSetupFrames; ++i)
        co_await engine::NextFrame{};
    engine::Node* safeArea = node()->FindChild("SafeArea");
    auto* rect = safeArea ? safeArea->GetComponent<engine::RectTransform>() : nullptr;
    const auto* canvas = GetComponent<engine::Canvas>();
    // Screen pixels divided by the canvas scale give canvas units: a safe area 1080 wide and 60 up
    // from the origin, at scale 1.5, becomes 720 wide at 40. Without a canvas the pixels are used
    // as they are, and a scale of zero skips the fit, since it could not be divided by.
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    if (rect && s > 0.0f) {
        const engine::ScreenRect safe = engine::Screen::safeArea();
        rect->SetSizeDelta({safe.width / s, safe.height / s});
        rect->SetAnchoredPosition({safe.x / s, safe.y / s});
    }
    // The label is written only after the player data has loaded, so that it shows the loaded coin
    // count.
    while (!VolatileGameValues::playerDataLoaded)
        co_await engine::NextFrame{};
    UpdateCoinValue(false);
}

void GameMenuManager::Update() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    PauseMenuManager* pause = pauseMenu();
    // Closing is tried first and returns, so one press cannot close the menu and open it again. It
    // also comes before the loading screen test, so an open menu can be closed whatever that
    // screen does.
    if (pause && pause->isOpen()) {
        pause->PauseMenuPress("PauseMenuClose", nullptr);
        return;
    }
    // Only where a player could press the pause button himself: not behind the loading screen.
    if (const LoadingScreenManager* l = loading(); l && l->holdsTouches()) return;
    const GameTopBannerManager* b = banner();
    const engine::Node* button = b ? b->pauseButton.get() : nullptr;
    // Hiding the pause button through the banner therefore switches off opening by Escape as well;
    // no separate flag is needed.
    if (button && button->activeInHierarchy()) GameButtonPress("PauseMenu");
}

void GameMenuManager::ShowStartLevel() {
    if (StartLevelMenuManager* start = startMenu()) start->ShowMenu(true);
    if (GameTopBannerManager* b = banner()) {
        // In order: coins on, coins drawn in their own place, level bar on, pause button on.
        b->EnableTopBannerObjects(true, true, true, true);
        b->ResetLevelBarProgress();
    }
    UpdateCoinValue(false);
}

void GameMenuManager::HidePauseButton() {
    if (GameTopBannerManager* b = banner()) b->EnableTopBannerObjects(true, true, true, false);
}

void GameMenuManager::ShowEndLevel(bool show, std::int32_t packagesDelivered) {
    // A level load closes the menu for good: a lead-in still waiting must not open it after.
    StopRoutine(endLevelLeadIn_);
    // Each request replaces the one before. If a second opening arrives 0.6 s into the first, the
    // first is dropped and the full second of lead-in starts over.
    endLevelLeadIn_ = StartRoutine(ShowEndLevelCoroutine(show, packagesDelivered));
}

// The arguments are taken by value because the routine goes on after its caller has returned;
// references could dangle across the wait.
engine::Routine GameMenuManager::ShowEndLevelCoroutine(bool show, std::int32_t packagesDelivered) {
    if (!show) {
        if (EndLevelMenu* menu = endLevel()) menu->OpenEndLevelMenu(false, packagesDelivered);
        co_return;
    }
    ReplayLightHouseParticles();
    co_await engine::Seconds{kEndLevelLeadInSeconds};
    // The menus are looked up after the wait, not before, so no pointer is held across it. The
    // pause menu may have been opened during that second, so it is closed before the end-level
    // menu opens. The coins move in front, to stay visible over that menu.
    if (GameTopBannerManager* b = banner()) b->EnableTopBannerObjects(true, false, false, false);
    if (PauseMenuManager* pause = pauseMenu()) pause->OpenPauseMenu(false);
    if (EndLevelMenu* menu = endLevel()) menu->OpenEndLevelMenu(true, packagesDelivered);
}

void GameMenuManager::ReplayLightHouseParticles() {
    const HelperMethods* h = helpers();
    engine::Node* level = h ? h->GetLevelContainer() : nullptr;
    if (!level) return;
    for (const auto& child : level->children()) {
        // The first child whose name starts with "Level" is taken as the level; later ones are not
        // looked at.
        if (!child->name().starts_with("Level")) continue;
        // A level without a lighthouse simply celebrates without it.
        engine::Node* effects = child->Find("EndLevel/LightHouse/ParticleSystems");
        if (!effects) return;
        for (const auto& fx : effects->children()) {
            if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) {
                // Clearing before Play removes particles left from an earlier run, so the effect
                // begins from nothing.
                ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
                ps->Play();
            }
        }
        return;
    }
}

LoadingScreenManager* GameMenuManager::ShowLoadingScreen(bool show) {
    LoadingScreenManager* screen = loading();
    // The time counts per layer, so a full fade of pictures and caption takes about 1 s. The
    // result is nullptr when the scene has no loading screen, and callers must check it before
    // they watch the transition.
    if (screen) screen->ShowLoadingScreen(show, kLoadingFadeSeconds, true);
    return screen;
}

void GameMenuManager::GameButtonPress(const std::string& buttonType) {
    if (buttonType != "PauseMenu") return;
    // Sound and vibration are optional: without the helpers or either controller the pause menu
    // still opens.
    if (HelperMethods* h = helpers()) {
        const HelperMethods::AudioVibControllers av = h->GetAudioVibControllers();
        if (av.audioManager) av.audioManager->PlayButtonPress();
        if (av.vibrationManager) av.vibrationManager->VibrateSoft();
    }
    if (PauseMenuManager* pause = pauseMenu()) pause->OpenPauseMenu(true);
}

void GameMenuManager::PlayerGameSwipe() {
    if (StartLevelMenuManager* start = startMenu()) start->ShowMenu(false);
}

void GameMenuManager::ShowMessageMenu(MessageMenuMessage message) {
    // The game goes no further: nothing may invite a swipe or a pause behind the panel.
    if (StartLevelMenuManager* start = startMenu()) start->ShowMenu(false);
    // Coins and level bar stay on, with the coins in their normal drawing order. With the pause
    // button off, Escape cannot open the pause menu either.
    if (GameTopBannerManager* b = banner()) b->EnableTopBannerObjects(true, true, false, false);
    if (MessageMenuManager* menu = messageMenu()) menu->OpenMessageMenu(true, message);
}

std::string GameMenuManager::StoreUrl() const {
    std::string host = storeHost;
    // The fallback goes into the local copy. storeHost keeps its value, so a rejected host is
    // logged at each call.
    if (!PlainHost(host)) {
        engine::Debug::Log("GoToRating: the store host '" + host + "' is not a plain host name; " +
                           "using " + kDefaultStoreHost);
        host = kDefaultStoreHost;
    }
    return "https://" + host + kStorePath + "?id=" + kStoreAppId;
}

void GameMenuManager::GoToRating() {
    engine::Application::OpenURL(StoreUrl());
}

void GameMenuManager::UpdateCoinValue(bool rollValue) {
    // A rolling count belongs to whoever rolls it.
    if (rollValue) return;
    const GameValues* values = GameValues::instance;
    const GameTopBannerManager* b = banner();
    engine::Node* coins = b ? b->coinsDisplay.get() : nullptr;
    engine::Node* label = coins ? coins->FindChild("Text") : nullptr;
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    // If the values or any link down to the label is missing, the old text stays. A changed text
    // is picked up by the banner's LateUpdate, which then refits the coin pill.
    if (values && text) text->SetText(std::to_string(values->playerCoins));
}

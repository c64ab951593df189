#include "menus/GameMenuManager.h"

#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "flow/HelperMethods.h"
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
    ReplayLightHouseParticles();
    co_await engine::Seconds{kEndLevelLeadInSeconds};
    if (auto* b = banner()) b->EnableTopBannerObjects(true, false, false, false);
    pauseMenuShown = false;
    endLevelMenuShown = true;
}

void GameMenuManager::ReplayLightHouseParticles() {
    engine::Node* scripts = runtimeScripts.get();
    const auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    engine::Node* level = helpers ? helpers->GetLevelContainer() : nullptr;
    if (!level) return;
    for (const auto& child : level->children()) {
        if (!child->name().starts_with("Level")) continue;
        // A level without a lighthouse simply celebrates without it.
        engine::Node* effects = child->Find("EndLevel/LightHouse/ParticleSystems");
        if (!effects) return;
        for (const auto& fx : effects->children()) {
            if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) {
                ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
                ps->Play();
            }
        }
        return;
    }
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

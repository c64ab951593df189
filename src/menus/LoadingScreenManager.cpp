#include "menus/LoadingScreenManager.h"

#include "engine/core/Time.h"
#include "engine/math/Damping.h"
#include "engine/ui/UIGroup.h"

void LoadingScreenManager::Awake() {
    images_ = node()->FindChild("Images");
    loading_ = node()->FindChild("Loading");
}

void LoadingScreenManager::Start() {
    imagesAlpha = 1.0f;
    loadingAlpha = 1.0f;
    ApplyAlphas();
}

void LoadingScreenManager::ApplyAlphas() {
    engine::Node* images = images_.get();
    if (auto* g = images ? images->GetComponent<engine::UIGroup>() : nullptr)
        g->SetAlpha(imagesAlpha);
    engine::Node* loading = loading_.get();
    if (auto* g = loading ? loading->GetComponent<engine::UIGroup>() : nullptr)
        g->SetAlpha(loadingAlpha);
}

bool LoadingScreenManager::shown() const {
    const engine::Node* images = images_.get();
    return imagesAlpha > 0.0f && (!images || images->activeSelf());
}

bool LoadingScreenManager::holdsTouches() const {
    const engine::Node* images = images_.get();
    const auto* group = images ? images->GetComponent<engine::UIGroup>() : nullptr;
    return shown() && (!group || group->blocksRaycasts());
}

void LoadingScreenManager::ShowLoadingScreen(bool fadeIn, float transitionDuration,
                                             bool showLoadingText) {
    // Two fades at once would fight over the alphas; the newer request wins.
    StopRoutine(fade_);
    fade_ = StartRoutine(ShowLoadingScreenCoroutine(fadeIn, transitionDuration, showLoadingText));
}

engine::Routine LoadingScreenManager::ShowLoadingScreenCoroutine(bool fadeIn,
                                                                 float transitionDuration,
                                                                 bool showLoadingText) {
    activeTransition = true;
    const float target = fadeIn ? 1.0f : 0.0f;
    // Each step checks first, so a layer already at its target costs no frame.
    auto fade = [&](float& alpha) -> bool {
        if (alpha == target) return false;
        alpha = engine::math::MoveTowards(alpha, target,
                                          engine::Time::deltaTime() / transitionDuration);
        ApplyAlphas();
        return true;
    };
    auto setActive = [&](bool active) {
        if (engine::Node* n = images_.get()) n->SetActive(active);
        if (engine::Node* n = loading_.get()) n->SetActive(active);
    };
    // The pictures hold every touch while they cover the board and let go as soon as the board
    // starts to show, so a quick first swipe is not lost.
    if (engine::Node* n = images_.get())
        if (auto* g = n->GetComponent<engine::UIGroup>()) g->SetBlocksRaycasts(fadeIn);
    if (fadeIn) {
        setActive(true);
        while (fade(imagesAlpha))
            co_await engine::NextFrame{};
        if (showLoadingText) {
            while (fade(loadingAlpha))
                co_await engine::NextFrame{};
        }
    } else {
        if (showLoadingText) {
            while (fade(loadingAlpha))
                co_await engine::NextFrame{};
        }
        while (fade(imagesAlpha))
            co_await engine::NextFrame{};
        setActive(false);
    }
    activeTransition = false;
}

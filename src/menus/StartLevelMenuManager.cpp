/*
 * Shows the start overlay at full alpha, fades it out frame by frame, and opens the skins menu
 * from its button. menuShowing holds what was last asked for, while the UIGroup's alpha tells how
 * much can still be seen. The hint's animator follows that alpha through PoseHintWhileSeen, which
 * runs at Start, on showing and at the end of a fade.
 */
#include "menus/StartLevelMenuManager.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Damping.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIGroup.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/SkinsMenuManager.h"
#include "save/GameValues.h"

namespace {
constexpr float kHintSpeed = 0.67f;
constexpr float kFadeOutPerSecond = 2.0f;
}  // namespace

void StartLevelMenuManager::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void StartLevelMenuManager::Start() {
    engine::Node* hint = node()->FindChild("PlayInstructions");
    if (auto* animator = hint ? hint->GetComponent<engine::Animator>() : nullptr)
        animator->SetSpeed(kHintSpeed);
    PoseHintWhileSeen();
}

void StartLevelMenuManager::PoseHintWhileSeen() {
    engine::Node* hint = node()->FindChild("PlayInstructions");
    if (auto* animator = hint ? hint->GetComponent<engine::Animator>() : nullptr)
        animator->SetPoseDeferred(alpha() == 0.0f);
}

float StartLevelMenuManager::alpha() const {
    const auto* group = GetComponent<engine::UIGroup>();
    // Without a UIGroup there is nothing to fade, so menuShowing alone decides between 1 and 0.
    return group ? group->alpha() : (menuShowing ? 1.0f : 0.0f);
}

void StartLevelMenuManager::ShowMenu(bool show) {
    // menuShowing begins as false, so a hide before the first show does nothing, and repeated
    // hides do not start a second fade.
    if (show == menuShowing) return;
    menuShowing = show;
    auto* group = GetComponent<engine::UIGroup>();
    engine::Node* buttons = node()->FindChild("BottomRightButtons");
    if (show) {
        if (group) group->SetAlpha(1.0f);
        const GameValues* values = GameValues::instance;
        // The buttons appear from saved level 2 on; at level 1, or without GameValues, they stay
        // hidden.
        if (buttons) buttons->SetActive(values && values->savedLevelNumber > 1);
        // Must follow SetAlpha, because the pose is decided from alpha().
        PoseHintWhileSeen();
    } else {
        StartRoutine(FadeOutStartMenu(group, buttons));
    }
    // At once, before the fade: a fading button must not be pressed any more.
    if (buttons) {
        for (engine::Button* b : buttons->GetComponentsInChildren<engine::Button>())
            b->SetInteractable(show);
    }
}

engine::Routine StartLevelMenuManager::FadeOutStartMenu(
    engine::Handle<engine::UIGroup> group, engine::Handle<engine::Node> bottomRightButtons) {
    // Both nodes are held by handle and resolved again after each wait, so the fade ends by itself
    // if the group is gone.
    while (engine::UIGroup* g = group.get()) {
        if (g->alpha() == 0.0f) {
            if (engine::Node* b = bottomRightButtons.get()) b->SetActive(false);
            PoseHintWhileSeen();
            co_return;
        }
        // At frames of 0.02 s each step is 0.04, so a fade from 1 takes 25 steps.
        g->SetAlpha(engine::math::MoveTowards(g->alpha(), 0.0f,
                                              kFadeOutPerSecond * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}

void StartLevelMenuManager::StartLevelButtonPress(const std::string& buttonType) {
    if (buttonType != "Skins") return;
    engine::Node* scripts = runtimeScripts.get();
    HelperMethods* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    if (!helpers) return;
    const HelperMethods::AudioVibControllers av = helpers->GetAudioVibControllers();
    if (av.audioManager) av.audioManager->PlayButtonPress();
    if (av.vibrationManager) av.vibrationManager->VibrateSoft();
    GameMenuManager* menus = helpers->GetGameMenuManager();
    if (SkinsMenuManager* skins = menus ? menus->skinsMenu() : nullptr) skins->OpenSkinsMenu(true);
}

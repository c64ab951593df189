#include "menus/LevelCompletionBar.h"

#include "engine/core/Time.h"
#include "engine/math/Damping.h"
#include "engine/render/Animator.h"

void LevelCompletionBar::Awake() {
    progressBarSlider = GetComponent<engine::Slider>();
}

void LevelCompletionBar::Update() {
    displayProgress = engine::math::MoveTowards(displayProgress, actualProgress,
                                                barMoveSpeed * engine::Time::deltaTime());
    if (engine::Slider* slider = progressBarSlider.get()) slider->SetValue(displayProgress);
}

void LevelCompletionBar::AddPackageToProgressBar() {
    actualProgress += kPackageStep;
    if (auto* animator = GetComponent<engine::Animator>()) {
        animator->SetSpeed(2.0f);
        animator->Play("Idle", 0.0f);
    }
}

void LevelCompletionBar::ResetProgressBar() {
    displayProgress = 0.0f;
    actualProgress = 0.0f;
    if (engine::Slider* slider = progressBarSlider.get()) slider->SetValue(0.0f);
}

#include "menus/LevelCompletionBar.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Damping.h"
#include "engine/render/Animator.h"
#include "objects/PackageController.h"

void LevelCompletionBar::Awake() {
    progressBarSlider = GetComponent<engine::Slider>();
}

void LevelCompletionBar::Update() {
    displayProgress = engine::math::MoveTowards(displayProgress, actualProgress,
                                                barMoveSpeed * engine::Time::deltaTime());
    if (engine::Slider* slider = progressBarSlider.get()) slider->SetValue(displayProgress);
}

void LevelCompletionBar::AddPackageToProgressBar() {
    // The bar is full when the level's last package is taken, whatever the level holds. At the
    // first pick-up every package of the level is still under "Level" (on the board or in
    // the courier's stack).
    if (actualProgress == 0.0f) FitRangeToLevel();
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

void LevelCompletionBar::FitRangeToLevel() {
    engine::Slider* slider = progressBarSlider.get();
    engine::Node* level = scene()->FindRoot("Level");
    if (!slider || !level) return;
    const std::size_t packages = level->GetComponentsInChildren<PackageController>(true).size();
    if (packages > 0) slider->SetRange(0.0f, static_cast<float>(packages) * kPackageStep);
}

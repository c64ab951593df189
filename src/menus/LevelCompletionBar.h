#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

/// The level progress bar of the top banner: each package picked up adds a fixed step to its
/// target, and the shown value glides toward the target.
class LevelCompletionBar : public engine::Component {
  public:
    /// The slider on the same node, found at creation.
    engine::Handle<engine::Slider> progressBarSlider;
    /// The value the slider shows now.
    float displayProgress = 0.0f;
    /// The value the bar glides toward.
    float actualProgress = 0.0f;
    /// Glide speed in slider units per second.
    float barMoveSpeed = 20.0f;
    /// Slider units one package is worth.
    static constexpr float kPackageStep = 10.0f;

    void Awake() override;
    void Update() override;

    /// One more package: the target moves on a step and the bar pulses once.
    void AddPackageToProgressBar();
    /// Back to empty at once, without a glide.
    void ResetProgressBar();

  private:
    // The slider's range to the level's package count, so its last package fills the bar.
    void FitRangeToLevel();
};

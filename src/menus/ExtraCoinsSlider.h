#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RectTransform;
}
class EndLevelMenuButton;

/// The multiplier bar of the end-level menu: a pointer glides back and forth over seven zones
/// (x2 x3 x4 x5 x4 x3 x2), and the extra-coins button shows the reward times the zone under it.
class ExtraCoinsSlider : public engine::Component {
  public:
    /// Smoothing time of the pointer, seconds.
    float moveSmoothTime = 1.0f;
    /// Distance in UI units at which the pointer counts as arrived at an end.
    float samePointThreshold = 1.0f;
    /// Speed limit of the pointer, UI units per second.
    float maxMoveSpeed = 10.0f;
    engine::Handle<engine::RectTransform> pointerRT;
    float sliderLeft = 0.0f;
    float sliderRight = 0.0f;
    bool movingRight = true;
    float pointerMoveVel = 0.0f;
    /// Multiplier of the zone under the pointer as last computed.
    std::int32_t lastMultipler = 0;
    std::array<float, 7> multValueWidths{};
    std::array<std::int32_t, 7> multValue{2, 3, 4, 5, 4, 3, 2};
    engine::Handle<EndLevelMenuButton> extraCoinsButton;
    /// The base reward the button's value is computed from.
    std::int32_t currentReward = 0;
    /// The pointer moves only while true.
    bool sliderActive = false;

    void Start() override;
    void Update() override;

    /// Starting puts the pointer at the left end, moving right, at rest.
    void StartSlider(bool start);
    void UpdatePackagesDelivered(std::int32_t reward);
    /// The multiplier for a pointer at distance p from the slider's left edge: the zone it is
    /// in, 2 beyond the last one.
    std::int32_t MultiplierAt(float p) const;

  private:
    void Measure();
    bool measured_ = false;
    // The first step after a start rewrites the button whatever the multiplier.
    bool firstStep_ = true;
};

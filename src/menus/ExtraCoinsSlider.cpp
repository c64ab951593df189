/*
 * Moves the pointer between the bar's ends and turns its place into a multiplier. Sizes are
 * measured once, on the first start; each frame then smooths the pointer along, finds its zone
 * and, when the multiplier changes, has the button show the new value. Stopping leaves the pointer
 * and last multiplier as they are, for the menu to read.
 */
#include "menus/ExtraCoinsSlider.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Damping.h"
#include "engine/ui/RectTransform.h"
#include "menus/EndLevelMenuButton.h"

namespace {
constexpr std::int32_t kBeyondTheZones = 2;
}  // namespace

void ExtraCoinsSlider::Measure() {
    if (measured_) return;
    // Set before the lookups, so parts missing now are not looked for again.
    measured_ = true;
    if (const auto* rt = GetComponent<engine::RectTransform>()) {
        // Positions count from the bar's centre: a width of 700 gives -350 and 350.
        sliderLeft = -0.5f * rt->rect().width;
        sliderRight = 0.5f * rt->rect().width;
    }
    if (engine::Node* fill = node()->FindChild("FillArea")) {
        // Children are matched to multipliers by index, so their order must follow the zones from
        // left to right.
        for (std::size_t i = 0; i < multValueWidths.size() && i < fill->childCount(); ++i) {
            const auto* zone = fill->child(i)->GetComponent<engine::RectTransform>();
            multValueWidths[i] = zone ? zone->rect().width : 0.0f;
        }
    }
    // The slider's grandparent is "BottomContainer".
    engine::Node* parent = node()->parent();
    engine::Node* container = parent ? parent->parent() : nullptr;
    engine::Node* button = container ? container->Find("ExtraCoins/ExtraCoinsButton") : nullptr;
    extraCoinsButton = button ? button->GetComponentInChildren<EndLevelMenuButton>(true) : nullptr;
}

void ExtraCoinsSlider::Start() {
    Measure();
    StartSlider(true);
}

void ExtraCoinsSlider::StartSlider(bool start) {
    sliderActive = start;
    if (!start) return;
    // The menu may start the slider before its own Start has run, so the sizes are ensured here
    // too.
    Measure();
    if (engine::Node* pointer = node()->FindChild("PointerContainer"))
        pointerRT = pointer->GetComponent<engine::RectTransform>();
    if (engine::RectTransform* rt = pointerRT.get()) rt->SetAnchoredPosition({sliderLeft, 0.0f});
    movingRight = true;
    pointerMoveVel = 0.0f;
    firstStep_ = true;
}

void ExtraCoinsSlider::UpdatePackagesDelivered(std::int32_t reward) {
    currentReward = reward;
}

// Subtracts zone widths until p turns negative. With zones 100 wide, 350 goes to 250, 150, 50, -50
// and gives 5; exactly 100 already belongs to the second zone.
std::int32_t ExtraCoinsSlider::MultiplierAt(float p) const {
    for (std::size_t i = 0; i < multValueWidths.size(); ++i) {
        p -= multValueWidths[i];
        if (p < 0.0f) return multValue[i];
    }
    return kBeyondTheZones;
}

void ExtraCoinsSlider::Update() {
    if (!sliderActive) return;
    engine::RectTransform* pointer = pointerRT.get();
    if (!pointer) return;
    const float target = movingRight ? sliderRight : sliderLeft;
    const glm::vec2 at = pointer->anchoredPosition();
    const float x = engine::math::SmoothDamp(at.x, target, pointerMoveVel, moveSmoothTime,
                                             engine::Time::deltaTime(), maxMoveSpeed);
    pointer->SetAnchoredPosition({x, at.y});
    // The velocity carries through the turn, which gives the pointer its swing.
    if (std::abs(x - target) < samePointThreshold) movingRight = !movingRight;
    // Adding half the width turns the centred position into a distance from the left edge: -350
    // becomes 0.
    const std::int32_t multiplier = MultiplierAt(x + sliderRight);
    // A new reward can meet an unchanged multiplier, and the first-step flag makes the text follow
    // even then.
    if (multiplier != lastMultipler || firstStep_) {
        if (EndLevelMenuButton* button = extraCoinsButton.get())
            button->UpdateCoinValueText(multiplier * currentReward);
        lastMultipler = multiplier;
        firstStep_ = false;
    }
}

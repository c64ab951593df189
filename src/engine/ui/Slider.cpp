/*
 * Keeps a number inside a range and shows it through horizontal anchors: each change of value goes
 * through SetValue, which constrains and stores it, moves the rectangles and only then calls back,
 * so the callback sees the new state.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Constrain(float v) const {
    // The limits are sorted because std::clamp needs lo <= hi, while minValue_ may be the larger
    // one.
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    if (wholeNumbers_) v = std::round(v);
    return std::clamp(v, lo, hi);
}

void Slider::SetRange(float minValue, float maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    SetValue(value_);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    const float c = Constrain(v);
    const bool changed = c != value_;
    value_ = c;
    UpdateVisuals();
    if (changed && onValueChanged) onValueChanged(value_);
}

float Slider::normalizedValue() const {
    if (maxValue_ == minValue_) return 0.0f;
    // A reversed range works too: from 10 down to 0, the value 2.5 gives (2.5 - 10) / (0 - 10) =
    // 0.75.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue_ + (maxValue_ - minValue_) * t);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    SetValue(value_);
}

void Slider::SetFillRect(RectTransform* rt) {
    fillRect_ = rt;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
    handleRect_ = rt;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        fill->SetAnchors({0.0f, fill->anchorMin().y}, {t, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect_.get()) {
        handle->SetAnchors({t, handle->anchorMin().y}, {t, handle->anchorMax().y});
    }
}

}  // namespace engine

#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class RectTransform;

/// A horizontal bar that shows a value between a minimum and a maximum: the fill rectangle's
/// right anchor follows the value (0 at the left edge of its parent, 1 at the right), and an
/// optional handle is anchored at the same point. Display only: the value comes from code.
class Slider final : public Component {
  public:
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    /// Sets the range and clamps the value into it.
    void SetRange(float minValue, float maxValue);
    float value() const { return value_; }
    /// Clamps to the range (rounded first when wholeNumbers), moves the fill and handle, and
    /// calls onValueChanged when the value changed.
    void SetValue(float v);
    /// 0 at the minimum, 1 at the maximum (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* rt);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* rt);

    std::function<void(float)> onValueChanged;

  private:
    float Constrain(float v) const;
    void UpdateVisuals();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
};

}  // namespace engine

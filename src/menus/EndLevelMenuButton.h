#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

namespace engine {
class Text;
}
class EndLevelMenu;
class ExtraCoinsSlider;

/// One of the two reward buttons of the end-level menu ("ExtraCoins", "NoExtraCoins").
class EndLevelMenuButton : public engine::Component {
  public:
    std::string buttonType;
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<EndLevelMenu> endLevelMenu;
    engine::Handle<ExtraCoinsSlider> extraCoinsSlider;
    /// "ExtraCoins" only: its "TextContainer/Value".
    engine::Handle<engine::Text> coinValueText;

    void Awake() override;
    /// Bound to the button's click. The extra-coins button stops the pointer where it is
    /// first, so the multiplier paid is the one shown.
    void EndLevelMenuButtonPress(const std::string& = {});
    /// "+ " and the number.
    void UpdateCoinValueText(std::int32_t coinValue);

  private:
    void Find();
};

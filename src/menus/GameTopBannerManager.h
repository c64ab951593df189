#pragma once

#include <string>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

/// The top banner: shows or hides the coin counter, the level bar and the pause button, and
/// decides whether the coin counter draws in front of open menus.
class GameTopBannerManager : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<engine::Node> levelCompletionBar;
    engine::Handle<engine::Node> coinsDisplay;
    engine::Handle<engine::Node> pauseButton;

    void Awake() override;
    void Start() override;
    /// The coin pill grows with the count up to the level bar; longer counts get smaller digits.
    void LateUpdate() override;

    /// Shows or hides the three items; with coinsBack false the coin counter's own canvas
    /// draws it in front of any open menu (override sorting, order 50), else in its place.
    void EnableTopBannerObjects(bool enableCoins, bool coinsBack, bool enablelevelBar,
                                bool enablePauseButton);
    /// The coin counter draws in front of the menus.
    bool coinsInFront() const;
    /// Empties the level bar at once and labels it with the level being played.
    void ResetLevelBarProgress();

  private:
    engine::Handle<engine::Text> coinText_;
    engine::Handle<engine::RectTransform> coinPill_;
    std::string fittedCoinText_;
    float coinFontSize_ = 0.0f;
};

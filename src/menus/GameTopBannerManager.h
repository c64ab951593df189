#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

/// The top banner: shows or hides the coin counter, the level bar and the pause button, and
/// decides whether the coin counter draws in front of open menus.
class GameTopBannerManager : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<engine::Node> levelCompletionBar;
    engine::Handle<engine::Node> coinsDisplay;
    engine::Handle<engine::Node> pauseButton;
    /// The coin counter's draw order: in front of the menus with override on and order 50.
    bool coinsOverrideSorting = false;
    std::int32_t coinsSortingOrder = 0;

    void Awake() override;
    void Start() override;

    void EnableTopBannerObjects(bool enableCoins, bool coinsBack, bool enablelevelBar,
                                bool enablePauseButton);
    /// Empties the level bar at once and labels it with the level being played.
    void ResetLevelBarProgress();
};

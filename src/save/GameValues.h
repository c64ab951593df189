#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/PlayerHats.h"
#include "engine/core/Component.h"

/// The game's lasting values: settings, progress, coins and hats. One instance lives for the
/// whole run and every part of the game reads and writes it directly; the save file is a copy
/// of it as of the last save.
class GameValues : public engine::Component {
  public:
    /// The single live instance: the first GameValues created, until it is destroyed.
    static inline GameValues* instance = nullptr;

    std::int32_t gameDataRevision = 0;
    bool soundDisabled = false;
    bool vibrationDisabled = false;
    bool noShowAds = false;
    std::string startingAppRev;
    std::int32_t savedLevelNumber = 1;
    std::int32_t levSecProgress = 0;
    std::int32_t playerCoins = 0;
    bool tutorialEventSent = false;
    PlayerHats playerHat = PlayerHats::none;
    std::vector<PlayerHats> earnedPlayerHats;

    void Awake() override;
    void OnDestroy() override;
};

#pragma once

#include <cstdint>

#include "engine/core/Component.h"

/// The GameAnalytics side of the analytics: progression events for section starts and ends.
class GameAnalyticsManager : public engine::Component {
  public:
    /// Initialises the GameAnalytics client.
    void Start() override;

    void LevelStarted(std::int32_t levelNum, std::int32_t secNum);
    void LevelCompleted(std::int32_t levelNum, std::int32_t secNum);
};

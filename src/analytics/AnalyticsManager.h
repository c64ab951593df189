#pragma once

#include <cstdint>

#include "engine/core/Component.h"

class FirebaseManager;

/// The one analytics entry point of the game: decides what is new enough to report, logs it
/// and hands it to the service components on the same node.
class AnalyticsManager : public engine::Component {
  public:
    /// The start of a section (1 to 3), reported once per section across restarts.
    void LevelStarted(std::int32_t levelNum, std::int32_t secNum);
    /// The completion of a section (1 to 3) not older than the last reported start.
    void LevelCompleted(std::int32_t levelNum, std::int32_t secNum);
    void NewInstallEvent();

  private:
    FirebaseManager* firebase() const;
};

#pragma once

#include <cstdint>

#include "engine/core/Component.h"

/// The Facebook side of the analytics: starts the SDK and sends the level and tutorial events.
class FacebookManager : public engine::Component {
  public:
    /// Activates the app, initialising the SDK first when needed.
    void Awake() override;

    void LevelPassedEvent(std::int32_t levelNum);
    void TutorialComplete();

  private:
    /// Main thread: the SDK has finished initialising.
    void InitComplete();
};

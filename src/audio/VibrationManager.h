#pragma once

#include "engine/core/Component.h"

/// The four haptic patterns of the game, played only while the player has vibration on.
class VibrationManager : public engine::Component {
  public:
    /// The selection tick.
    void VibrateSoft();
    /// The soft impact.
    void VibrateMedium();
    /// The warning notification.
    void VibrateWarning();
    /// The success notification.
    void VibrateSuccess();
};

#pragma once

#include <memory>

#include "engine/platform/Haptics.h"

namespace engine {

/// Haptics through the browser's vibration API: a short pulse pattern per preset where the
/// browser has one (Android's), the log recorder's line where it has none (desktops, iOS).
class WebHaptics final : public Haptics {
  public:
    /// A WebHaptics when navigator.vibrate exists, else nullptr (keep the recorder).
    static std::unique_ptr<Haptics> Create();
    void Play(HapticPreset preset) override;
};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/platform/Haptics.h"

namespace engine {

/// Haptics without a device: each preset becomes one debug line ("Haptics: warning") and an
/// entry in a list that tests read.
class HapticsRecorder : public Haptics {
  public:
    void Play(HapticPreset preset) override;
    const std::vector<HapticPreset>& played() const { return played_; }
    void Clear() { played_.clear(); }

  private:
    std::vector<HapticPreset> played_;
};

}  // namespace engine

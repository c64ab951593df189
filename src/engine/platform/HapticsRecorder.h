#pragma once

#include <vector>

#include "engine/platform/Haptics.h"

namespace engine {

/// Haptics without a device: each preset becomes one verbose debug line ("Haptics: warning at
/// 2.500 s") and an entry, with its game time, in lists that tests read.
class HapticsRecorder : public Haptics {
  public:
    void Play(HapticPreset preset) override;
    const std::vector<HapticPreset>& played() const { return played_; }
    /// Game time of each entry of played().
    const std::vector<double>& times() const { return times_; }
    void Clear() {
        played_.clear();
        times_.clear();
    }

  private:
    std::vector<HapticPreset> played_;
    std::vector<double> times_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>

namespace engine {

/// The four haptic patterns the game uses, by kind; each platform plays its own waveform.
enum class HapticPreset : std::int32_t {
    SelectionTick,
    SoftImpact,
    Warning,
    Success,
};

/// Lower-case name for logs: "selection tick", "soft impact", "warning", "success".
const char* HapticPresetName(HapticPreset preset);

/// A haptics device. The platform installs one; until then (and in headless runs) a recorder
/// stands in, which logs each preset.
class Haptics {
  public:
    virtual ~Haptics() = default;
    /// Plays a preset; returns at once.
    virtual void Play(HapticPreset preset) = 0;

    /// The installed device (a HapticsRecorder unless a platform installed one).
    static Haptics& current();
    /// Replaces the device; nullptr goes back to a fresh recorder.
    static void Install(std::unique_ptr<Haptics> haptics);
    /// current().Play(preset).
    static void PlayPreset(HapticPreset preset) { current().Play(preset); }
};

}  // namespace engine

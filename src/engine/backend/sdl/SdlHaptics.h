#pragma once

#include <memory>
#include <vector>

#include "engine/platform/Haptics.h"

namespace engine {

/// Haptics through SDL's first haptic device, as rumble pulses. Later pulses of a pattern are
/// timed by an SDL timer and played on the main thread at the next frame.
class SdlHaptics : public Haptics {
  public:
    /// One pulse of a pattern: start after the preset begins, strength 0..1, length.
    struct Pulse {
        int delayMs = 0;
        float strength = 0.0f;
        int lengthMs = 0;
    };
    static std::vector<Pulse> Pattern(HapticPreset preset);

    /// An SdlHaptics when a rumble-capable device opens; otherwise a HapticsRecorder, with one
    /// log line.
    static std::unique_ptr<Haptics> Create();

    ~SdlHaptics() override;
    void Play(HapticPreset preset) override;

    /// The open device, shared with pulses that are still waiting for their time.
    struct Device;

  private:
    explicit SdlHaptics(std::shared_ptr<Device> device);
    std::shared_ptr<Device> device_;
};

}  // namespace engine

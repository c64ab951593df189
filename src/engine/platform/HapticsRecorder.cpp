#include "engine/platform/HapticsRecorder.h"

#include <cstdio>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

void HapticsRecorder::Play(HapticPreset preset) {
    played_.push_back(preset);
    times_.push_back(Time::timeAsDouble());
    // Timed, so that a run's log shows the rhythm of the pulses (a ride ticks every 0.2 s).
    char at[32];
    std::snprintf(at, sizeof at, " at %.6f s", Time::timeAsDouble());
    Debug::LogVerbose(std::string("Haptics: ") + HapticPresetName(preset) + at);
}

}  // namespace engine

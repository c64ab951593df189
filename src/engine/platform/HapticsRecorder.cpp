#include "engine/platform/HapticsRecorder.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {

void HapticsRecorder::Play(HapticPreset preset) {
    played_.push_back(preset);
    Debug::LogVerbose(std::string("Haptics: ") + HapticPresetName(preset));
}

}  // namespace engine

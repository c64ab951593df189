#include "audio/VibrationManager.h"

#include "engine/platform/Haptics.h"
#include "save/GameValues.h"

namespace {

void Vibrate(engine::HapticPreset preset) {
    // Without saved values there is no setting to honour yet; stay quiet.
    const GameValues* values = GameValues::instance;
    if (!values || values->vibrationDisabled) return;
    engine::Haptics::PlayPreset(preset);
}

}  // namespace

void VibrationManager::VibrateSoft() {
    Vibrate(engine::HapticPreset::SelectionTick);
}

void VibrationManager::VibrateMedium() {
    Vibrate(engine::HapticPreset::SoftImpact);
}

void VibrationManager::VibrateWarning() {
    Vibrate(engine::HapticPreset::Warning);
}

void VibrationManager::VibrateSuccess() {
    Vibrate(engine::HapticPreset::Success);
}

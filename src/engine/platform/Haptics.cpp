/*
 * Holds one process-wide haptics device, creating a recorder on demand so that PlayPreset has
 * something to call even before an install.
 */
#include "engine/platform/Haptics.h"

#include "engine/platform/HapticsRecorder.h"

namespace engine {

namespace {

std::unique_ptr<Haptics>& Installed() {
    static std::unique_ptr<Haptics> haptics;
    return haptics;
}

}  // namespace

const char* HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::SelectionTick:
            return "selection tick";
        case HapticPreset::SoftImpact:
            return "soft impact";
        case HapticPreset::Warning:
            return "warning";
        case HapticPreset::Success:
            return "success";
    }
    return "unknown";
}

Haptics& Haptics::current() {
    auto& h = Installed();
    if (!h) h = std::make_unique<HapticsRecorder>();
    return *h;
}

void Haptics::Install(std::unique_ptr<Haptics> haptics) {
    // The assignment destroys the previous device, so references from earlier current() calls
    // dangle. After nullptr, the recorder is built by the next current() call.
    Installed() = std::move(haptics);
}

}  // namespace engine

#include "engine/backend/web/WebHaptics.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// clang-format off
EM_JS(int, ParcelhopCanVibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });
// clang-format on

}  // namespace

std::unique_ptr<Haptics> WebHaptics::Create() {
    if (!ParcelhopCanVibrate()) {
        Debug::Log("Haptics: this browser cannot vibrate; presets are logged");
        return nullptr;
    }
    return std::make_unique<WebHaptics>();
}

void WebHaptics::Play(HapticPreset preset) {
    // A phone's vibration motor cannot play amplitudes from a page; length and rhythm tell the
    // presets apart.
    switch (preset) {
        case HapticPreset::SelectionTick:
            emscripten_vibrate(8);
            break;
        case HapticPreset::SoftImpact:
            emscripten_vibrate(18);
            break;
        case HapticPreset::Warning: {
            int pattern[] = {30, 60, 30};
            emscripten_vibrate_pattern(pattern, 3);
            break;
        }
        case HapticPreset::Success: {
            int pattern[] = {15, 50, 35};
            emscripten_vibrate_pattern(pattern, 3);
            break;
        }
    }
}

}  // namespace engine

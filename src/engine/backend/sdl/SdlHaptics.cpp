/*
 * Plays haptic presets as short rumble pulses on SDL's first haptic device or, when that cannot
 * rumble, on a game controller. Create picks the device and falls back to a recorder when it finds
 * none. Play expands a preset into pulses, starts the immediate ones at once and gives each later
 * one to an SDL timer, whose callback posts it to the main thread. The player holds the device
 * strongly and waiting pulses hold it weakly, so a pulse that outlives the player is dropped.
 */
#include "engine/backend/sdl/SdlHaptics.h"

#include <SDL.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/HapticsRecorder.h"

namespace engine {

// A haptic device (a phone's motor, a rumble pad SDL sees as haptic) or, failing that, a game
// controller with rumble motors.
struct SdlHaptics::Device {
    SDL_Haptic* haptic = nullptr;
    SDL_GameController* controller = nullptr;
    bool controllerSubsystem = false;
    // Handles close before the subsystems they depend on are released. Create builds a Device only
    // once the haptic and timer subsystems have started, so the last call here has a start to
    // balance.
    ~Device() {
        if (haptic) SDL_HapticClose(haptic);
        if (controller) SDL_GameControllerClose(controller);
        if (controllerSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_TIMER);
    }
};

namespace {

void Rumble(const SdlHaptics::Device& d, const SdlHaptics::Pulse& p) {
    const auto length = static_cast<Uint32>(p.lengthMs);
    if (d.haptic) {
        SDL_HapticRumblePlay(d.haptic, p.strength, length);
    } else if (d.controller) {
        // The light high-frequency motor carries the pulse; the heavy one joins for strong ones.
        const auto high = static_cast<Uint16>(p.strength * 0xFFFF);
        // Only the part of the strength above one half reaches the heavy motor: 0.9 drives it at
        // about 40% of full scale, 0.5 leaves it still.
        const auto low = static_cast<Uint16>(p.strength > 0.5f ? (p.strength - 0.5f) * 0xFFFF : 0);
        SDL_GameControllerRumble(d.controller, low, high, length);
    }
}

// The first attached game controller that can rumble, or null.
SDL_GameController* OpenRumbleController() {
    // A controller without rumble is closed again before the next is tried; the one returned stays
    // open and is the caller's to close.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c)) return c;
        if (c) SDL_GameControllerClose(c);
    }
    return nullptr;
}

struct PendingPulse {
    std::weak_ptr<SdlHaptics::Device> device;
    SdlHaptics::Pulse pulse;
};

}  // namespace

// Delays count from the start of the preset, not from the previous pulse: Warning runs at 0-50,
// 130-170 and 240-290 ms.
std::vector<SdlHaptics::Pulse> SdlHaptics::Pattern(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::SelectionTick:
            return {{0, 0.35f, 12}};
        case HapticPreset::SoftImpact:
            return {{0, 0.6f, 30}};
        case HapticPreset::Warning:
            return {{0, 0.9f, 50}, {130, 0.6f, 40}, {240, 0.9f, 50}};
        case HapticPreset::Success:
            return {{0, 0.5f, 35}, {110, 0.9f, 50}};
    }
    return {};
}

SdlHaptics::SdlHaptics(std::shared_ptr<Device> device) : device_(std::move(device)) {}
SdlHaptics::~SdlHaptics() = default;

std::unique_ptr<Haptics> SdlHaptics::Create() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_TIMER) != 0) {
        Debug::Log(std::string("Haptics: unavailable (") + SDL_GetError() + "); recording presets");
        return std::make_unique<HapticsRecorder>();
    }
    auto device = std::make_shared<Device>();
    if (SDL_NumHaptics() > 0) device->haptic = SDL_HapticOpen(0);
    // A device that cannot do simple rumble is given up here, so that the controller below gets
    // its chance.
    if (device->haptic && SDL_HapticRumbleInit(device->haptic) != 0) {
        SDL_HapticClose(device->haptic);
        device->haptic = nullptr;
    }
    if (!device->haptic && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        device->controllerSubsystem = true;
        device->controller = OpenRumbleController();
    }
    if (!device->haptic && !device->controller) {
        Debug::Log("Haptics: no rumble device; recording presets");
        // Returning drops the only reference to the Device, which releases the subsystems started
        // above.
        return std::make_unique<HapticsRecorder>();
    }
    const char* name =
        device->haptic ? SDL_HapticName(0) : SDL_GameControllerName(device->controller);
    Debug::Log(std::string("Haptics: through ") + (name ? name : "an unnamed device"));
    return std::unique_ptr<Haptics>(new SdlHaptics(std::move(device)));
}

void SdlHaptics::Play(HapticPreset preset) {
    for (const Pulse& p : Pattern(preset)) {
        if (p.delayMs <= 0) {
            Rumble(*device_, p);
            continue;
        }
        // The timer thread only hands the pulse to the main thread, which owns the device.
        auto* pending = new PendingPulse{device_, p};
        const SDL_TimerID id = SDL_AddTimer(
            static_cast<Uint32>(p.delayMs),
            [](Uint32, void* param) -> Uint32 {
                auto* pp = static_cast<PendingPulse*>(param);
                MainThreadQueue::Post([weak = pp->device, pulse = pp->pulse] {
                    if (auto d = weak.lock()) Rumble(*d, pulse);
                });
                delete pp;
                return 0;  // once
            },
            pending);
        // Without a timer the callback never runs, so the pulse is freed here; otherwise the
        // callback frees it.
        if (id == 0) delete pending;
    }
}

}  // namespace engine

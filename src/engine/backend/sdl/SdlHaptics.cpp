#include "engine/backend/sdl/SdlHaptics.h"

#include <SDL.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/HapticsRecorder.h"

namespace engine {

struct SdlHaptics::Device {
    SDL_Haptic* haptic = nullptr;
    ~Device() {
        if (haptic) SDL_HapticClose(haptic);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_TIMER);
    }
};

namespace {

void Rumble(SDL_Haptic* h, const SdlHaptics::Pulse& p) {
    SDL_HapticRumblePlay(h, p.strength, static_cast<Uint32>(p.lengthMs));
}

struct PendingPulse {
    std::weak_ptr<SdlHaptics::Device> device;
    SdlHaptics::Pulse pulse;
};

}  // namespace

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
    if (!device->haptic || SDL_HapticRumbleInit(device->haptic) != 0) {
        Debug::Log("Haptics: no rumble device; recording presets");
        return std::make_unique<HapticsRecorder>();
    }
    return std::unique_ptr<Haptics>(new SdlHaptics(std::move(device)));
}

void SdlHaptics::Play(HapticPreset preset) {
    for (const Pulse& p : Pattern(preset)) {
        if (p.delayMs <= 0) {
            Rumble(device_->haptic, p);
            continue;
        }
        // The timer thread only hands the pulse to the main thread, which owns the device.
        auto* pending = new PendingPulse{device_, p};
        const SDL_TimerID id = SDL_AddTimer(
            static_cast<Uint32>(p.delayMs),
            [](Uint32, void* param) -> Uint32 {
                auto* pp = static_cast<PendingPulse*>(param);
                MainThreadQueue::Post([weak = pp->device, pulse = pp->pulse] {
                    if (auto d = weak.lock()) Rumble(d->haptic, pulse);
                });
                delete pp;
                return 0;  // once
            },
            pending);
        if (id == 0) delete pending;
    }
}

}  // namespace engine

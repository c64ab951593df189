#include "audio/AudioManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/math/Damping.h"

namespace {
constexpr float kMasterFadeSeconds = 0.5f;
}  // namespace

void AudioManager::Play(const engine::Handle<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) s->Play();
}

void AudioManager::EnableSound(bool enable) {
    StopRoutine(masterFade_);
    masterFade_ = 0;
    const auto& mixer = engine::AudioMixer::Default();
    if (!enable) {
        mixer->SetGroupVolume(mixer->master(), engine::AudioMixer::kMinDb);
        return;
    }
    masterFade_ = StartRoutine(FadeMasterIn());
}

engine::Routine AudioManager::FadeMasterIn() {
    constexpr float kRange = 0.0f - engine::AudioMixer::kMinDb;
    while (true) {
        const auto& mixer = engine::AudioMixer::Default();
        const float dB = mixer->GroupVolume(mixer->master());
        if (dB >= 0.0f) co_return;
        mixer->SetGroupVolume(
            mixer->master(),
            engine::math::MoveTowards(dB, 0.0f,
                                      kRange / kMasterFadeSeconds * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}

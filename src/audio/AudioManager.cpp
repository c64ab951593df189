#include "audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/VolatileGameValues.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "save/GameValues.h"

namespace {

constexpr float kMinLevel = 0.0001f;  // -80 dB
constexpr float kMaxLevel = 1.0f;     // 0 dB
constexpr float kSoundOnSeconds = 0.5f;
constexpr float kMusicFadeDelay = 0.1f;
constexpr float kMusicFadeSeconds = 1.0f;
constexpr float kMusicStartDelay = 0.5f;

bool SoundDisabled() {
    const GameValues* values = GameValues::instance;
    return values && values->soundDisabled;
}

}  // namespace

float AudioManager::LinearToDb(float linear) {
    return 20.0f * std::log10(linear);
}

float AudioManager::DbToLinear(float dB) {
    return std::pow(10.0f, dB / 20.0f);
}

void AudioManager::Play(const engine::Handle<engine::AudioSource>& source) {
    engine::AudioSource* s = source.get();
    if (!s) return;
    s->Play();
    // Timed, so that a run's log can be laid against its rendered sound.
    char at[32];
    std::snprintf(at, sizeof at, " at %.6f s", engine::Time::timeAsDouble());
    engine::Debug::LogVerbose("Sound: " + s->node()->name() + at);
}

void AudioManager::Start() {
    onMusicLevel = DbToLinear(backgroundMusicLevelInDB);
    offMusicLevel = DbToLinear(musicOffLevelInDB);
    if (!audioMixer) engine::Debug::Log("AudioManager: no audio mixer; volumes stay as they are");
    StartRoutine(StartAudio());
    StartRoutine(TurnOnMainMenuBGM());
}

engine::Routine AudioManager::StartAudio() {
    // Silent until the saved sound setting is known, so a player who switched sound off never
    // hears a first burst of music.
    if (audioMixer) audioMixer->SetFloat(kMasterVolume, LinearToDb(offMusicLevel));
    co_await engine::NextFrame{};
    while (!VolatileGameValues::playerDataLoaded)
        co_await engine::NextFrame{};
    if (audioMixer)
        audioMixer->SetFloat(kMasterVolume,
                             LinearToDb(SoundDisabled() ? offMusicLevel : onMusicLevel));
}

engine::Routine AudioManager::TurnOnMainMenuBGM() {
    StartRoutine(FadeBGMBackIn(kMusicFadeDelay));
    co_await engine::Seconds{kMusicStartDelay};
    Play(bgm00);
}

engine::Routine AudioManager::FadeBGMBackIn(float delay) {
    co_await engine::Seconds{delay};
    StartFade(audioMixer, kMusicVolume, kMusicFadeSeconds, onMusicLevel);
}

void AudioManager::EnableSound() {
    EnableSound(!SoundDisabled());
}

void AudioManager::EnableSound(bool enable) {
    if (enable)
        StartFade(audioMixer, kMasterVolume, kSoundOnSeconds, onMusicLevel);
    else
        StartFade(audioMixer, kMasterVolume, -1.0f, offMusicLevel);
}

void AudioManager::StartFade(std::shared_ptr<engine::AudioMixer> mixer, std::string exposedParam,
                             float duration, float targetVolume) {
    auto running = std::find_if(fades_.begin(), fades_.end(),
                                [&](const auto& f) { return f.first == exposedParam; });
    if (running != fades_.end()) {
        StopRoutine(running->second);
        fades_.erase(running);
    }
    const engine::RoutineId id =
        StartRoutine(Fade(std::move(mixer), exposedParam, duration, targetVolume));
    fades_.emplace_back(std::move(exposedParam), id);
}

engine::Routine AudioManager::Fade(std::shared_ptr<engine::AudioMixer> mixer,
                                   std::string exposedParam, float duration, float targetVolume) {
    float currentDb = 0.0f;
    if (!mixer) {
        engine::Debug::Log("AudioManager: no mixer to fade '" + exposedParam + "' on");
        co_return;
    }
    if (!mixer->GetFloat(exposedParam, currentDb)) {
        engine::Debug::Log("AudioManager: no mixer parameter '" + exposedParam + "' to fade");
        co_return;
    }
    const float from = DbToLinear(currentDb);
    const float to = std::clamp(targetVolume, kMinLevel, kMaxLevel);
    // Linear in amplitude: the decibels rise steeply at first and flatten towards the target.
    float t = 0.0f;
    while (t < duration) {
        t += engine::Time::deltaTime();
        const float level = from + (to - from) * std::clamp(t / duration, 0.0f, 1.0f);
        mixer->SetFloat(exposedParam, LinearToDb(level));
        co_await engine::NextFrame{};
    }
    mixer->SetFloat(exposedParam, LinearToDb(to));
}

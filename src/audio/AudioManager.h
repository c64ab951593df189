#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioMixer;
}

/// The game's music and sound effects, and the two mixer volumes every sound passes through:
/// "MasterVolume" (everything; the player's sound setting) and "MusicVolume" (the music only).
/// Each play operation starts its source from the beginning; muting is the mixer's job, not the
/// caller's. Volumes are faded in decibels by frame routines, the last request on a parameter
/// winning.
class AudioManager : public engine::Component {
  public:
    std::shared_ptr<engine::AudioMixer> audioMixer;
    engine::Handle<engine::AudioSource> bgm00;
    engine::Handle<engine::AudioSource> levelPassed;
    engine::Handle<engine::AudioSource> switchHit;
    engine::Handle<engine::AudioSource> gateOpen;
    engine::Handle<engine::AudioSource> gateBlocked;
    engine::Handle<engine::AudioSource> colorChange;
    engine::Handle<engine::AudioSource> bridgeCross;
    engine::Handle<engine::AudioSource> packagePickup;
    engine::Handle<engine::AudioSource> coins;
    engine::Handle<engine::AudioSource> coinsEarned;
    engine::Handle<engine::AudioSource> buttonPress;
    engine::Handle<engine::AudioSource> buttonClose;
    engine::Handle<engine::AudioSource> error;
    engine::Handle<engine::AudioSource> purchase;
    /// Linear levels of sound on and off, from the two decibel values (before the first frame).
    float onMusicLevel = 1.0f;
    float offMusicLevel = 0.0001f;
    float backgroundMusicLevelInDB = 0.0f;
    float musicOffLevelInDB = -80.0f;

    /// Mixer parameter names.
    static constexpr const char* kMasterVolume = "MasterVolume";
    static constexpr const char* kMusicVolume = "MusicVolume";

    /// Silent until the save is read, then the sound setting; the music fades in and starts.
    void Start() override;

    void PlayBGM() { Play(bgm00); }
    void PlayLevelComplete() { Play(levelPassed); }
    void PlayButtonPress() { Play(buttonPress); }
    void PlayButtonClosePress() { Play(buttonClose); }
    void PlayError() { Play(error); }
    void PlaySwitchHit() { Play(switchHit); }
    void PlayGateOpen() { Play(gateOpen); }
    void PlayGateBlocked() { Play(gateBlocked); }
    void PlayColorChange() { Play(colorChange); }
    void PlayBridgeCross() { Play(bridgeCross); }
    void PlayPackagePickup() { Play(packagePickup); }
    void PlayCoins() { Play(coins); }
    void PlayCoinsEarned() { Play(coinsEarned); }
    void PlayPurchase() { Play(purchase); }

    /// Applies GameValues.soundDisabled to "MasterVolume": off at once, on over 0.5 s.
    void EnableSound();
    /// The same for a setting the caller already holds: on fades in over 0.5 s, off is silent
    /// at once.
    void EnableSound(bool enable);

    /// Fades an exposed mixer parameter from its current level to targetVolume (linear, clamped
    /// to [0.0001, 1]) over duration seconds, linearly in amplitude; a duration not above 0
    /// writes the target at once. Ends any fade still running on the same parameter.
    void StartFade(std::shared_ptr<engine::AudioMixer> mixer, std::string exposedParam,
                   float duration, float targetVolume);

    static float LinearToDb(float linear);
    static float DbToLinear(float dB);

  private:
    static void Play(const engine::Handle<engine::AudioSource>& source);
    engine::Routine StartAudio();
    engine::Routine TurnOnMainMenuBGM();
    engine::Routine FadeBGMBackIn(float delay);
    engine::Routine Fade(std::shared_ptr<engine::AudioMixer> mixer, std::string exposedParam,
                         float duration, float targetVolume);

    // The running fade of each parameter, so a new request can end the old one.
    std::vector<std::pair<std::string, engine::RoutineId>> fades_;
};

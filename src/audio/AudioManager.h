#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

/// One call per sound effect of the game. Each play operation starts its source from the
/// beginning when the scene has set one; muting is the mixer's job, not the caller's.
class AudioManager : public engine::Component {
  public:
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
    /// The player's sound setting: off drops the master volume to silence at once, on fades it
    /// back to 0 dB over half a second.
    void EnableSound(bool enable);

  private:
    engine::Routine FadeMasterIn();
    engine::RoutineId masterFade_ = 0;
    static void Play(const engine::Handle<engine::AudioSource>& source);
};

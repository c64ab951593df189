#include "content/GameAudio.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "content/SoundBank.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace content {
namespace {

// The stored levels: both silent, so that nothing is heard before the audio manager's first
// frame; the save's sound setting then sets the master and the start-up fade brings the music in.
constexpr float kStoredMasterVolumeDb = -80.0f;
constexpr float kStoredMusicVolumeDb = -80.0f;

engine::AudioSource* Source(engine::Node* parent, const char* name, engine::AudioClipRef clip,
                            const engine::AudioMixerGroup& group) {
    auto* source = parent->scene()->CreateNode(name, parent)->AddComponent<engine::AudioSource>();
    source->SetClip(std::move(clip));
    source->SetOutputAudioMixerGroup(group);
    return source;
}

}  // namespace

void BuildAudioVibManagers(engine::Node* audioVib) {
    auto mixer = engine::AudioMixer::Create("Parcelhop");
    const engine::AudioMixerGroup music = mixer->AddGroup("Music", mixer->master());
    const engine::AudioMixerGroup effects = mixer->AddGroup("Effects", mixer->master());
    mixer->ExposeParameter(AudioManager::kMasterVolume, mixer->master());
    mixer->ExposeParameter(AudioManager::kMusicVolume, music);
    mixer->SetFloat(AudioManager::kMasterVolume, kStoredMasterVolumeDb);
    mixer->SetFloat(AudioManager::kMusicVolume, kStoredMusicVolumeDb);

    const SoundBank& bank = SoundBank::Get();
    auto* audio = audioVib->AddComponent<AudioManager>();
    audio->audioMixer = mixer;
    engine::AudioSource* bgm = Source(audioVib, "bgm00", bank.music, music);
    bgm->SetLoop(true);
    audio->bgm00 = bgm;
    audio->levelPassed = Source(audioVib, "levelPassed", bank.levelPassed, effects);
    audio->switchHit = Source(audioVib, "switchHit", bank.switchHit, effects);
    audio->gateOpen = Source(audioVib, "gateOpen", bank.gateOpen, effects);
    audio->gateBlocked = Source(audioVib, "gateBlocked", bank.gateBlocked, effects);
    audio->colorChange = Source(audioVib, "colorChange", bank.colorChange, effects);
    audio->bridgeCross = Source(audioVib, "bridgeCross", bank.bridgeCross, effects);
    audio->packagePickup = Source(audioVib, "packagePickup", bank.packagePickup, effects);
    audio->coins = Source(audioVib, "coins", bank.coins, effects);
    audio->coinsEarned = Source(audioVib, "coinsEarned", bank.coinsEarned, effects);
    audio->buttonPress = Source(audioVib, "buttonPress", bank.buttonPress, effects);
    audio->buttonClose = Source(audioVib, "buttonClose", bank.buttonClose, effects);
    audio->error = Source(audioVib, "error", bank.error, effects);
    audio->purchase = Source(audioVib, "purchase", bank.purchase, effects);
    audioVib->AddComponent<VibrationManager>();
}

}  // namespace content

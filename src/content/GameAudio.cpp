#include "content/GameAudio.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "content/SoundBank.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace content {
namespace {

// The stored levels: both silent, so that nothing is heard before the audio manager's first
// frame; the save's sound setting then sets the master and the start-up fade brings the music in.
constexpr float kStoredMasterVolumeDb = -80.0f;
constexpr float kStoredMusicVolumeDb = -80.0f;

// Each source and the clip of the bank it plays.
using ClipOfBank = engine::AudioClipRef SoundBank::*;
struct SourceClip {
    engine::Handle<engine::AudioSource> AudioManager::*source;
    ClipOfBank clip;
};
constexpr SourceClip kSourceClips[] = {
    {&AudioManager::bgm00, &SoundBank::music},
    {&AudioManager::levelPassed, &SoundBank::levelPassed},
    {&AudioManager::switchHit, &SoundBank::switchHit},
    {&AudioManager::gateOpen, &SoundBank::gateOpen},
    {&AudioManager::gateBlocked, &SoundBank::gateBlocked},
    {&AudioManager::colorChange, &SoundBank::colorChange},
    {&AudioManager::bridgeCross, &SoundBank::bridgeCross},
    {&AudioManager::packagePickup, &SoundBank::packagePickup},
    {&AudioManager::coins, &SoundBank::coins},
    {&AudioManager::coinsEarned, &SoundBank::coinsEarned},
    {&AudioManager::buttonPress, &SoundBank::buttonPress},
    {&AudioManager::buttonClose, &SoundBank::buttonClose},
    {&AudioManager::error, &SoundBank::error},
    {&AudioManager::purchase, &SoundBank::purchase},
};

void GiveClips(const AudioManager& audio, const SoundBank& bank) {
    for (const SourceClip& sc : kSourceClips) {
        engine::AudioSource* source = (audio.*sc.source).get();
        // A clip someone set meanwhile is theirs to keep.
        if (source && !source->clip()) source->SetClip(bank.*sc.clip);
    }
}

// Waits, frame by frame, for the sounds still being synthesised and hands them to the sources
// when they are ready: until then effects are not heard, and the music starts when its clip
// comes (the audio source keeps a loop's Play for it).
class SoundBankDelivery final : public engine::Component {
  public:
    explicit SoundBankDelivery(std::function<const SoundBank*()> bank) : bank_(std::move(bank)) {}

    void Update() override {
        const SoundBank* bank = bank_();
        if (!bank) return;
        if (const auto* audio = GetComponent<AudioManager>()) GiveClips(*audio, *bank);
        char at[64];
        std::snprintf(at, sizeof at, "Sound: the clips arrived in frame %lld",
                      static_cast<long long>(engine::Time::frameCount()));
        engine::Debug::LogVerbose(at);
        scene()->Destroy(this);
    }

  private:
    std::function<const SoundBank*()> bank_;
};

engine::AudioSource* Source(engine::Node* parent, const char* name,
                            const engine::AudioMixerGroup& group) {
    auto* source = parent->scene()->CreateNode(name, parent)->AddComponent<engine::AudioSource>();
    source->SetOutputAudioMixerGroup(group);
    return source;
}

}  // namespace

void BuildAudioVibManagers(engine::Node* audioVib) {
    if (SoundBank::lateDeliveryAllowed())
        BuildAudioVibManagers(audioVib, &SoundBank::IfReady);
    else
        BuildAudioVibManagers(audioVib, [] { return &SoundBank::Get(); });
}

void BuildAudioVibManagers(engine::Node* audioVib, std::function<const SoundBank*()> bank) {
    auto mixer = engine::AudioMixer::Create("Parcelhop");
    const engine::AudioMixerGroup music = mixer->AddGroup("Music", mixer->master());
    const engine::AudioMixerGroup effects = mixer->AddGroup("Effects", mixer->master());
    mixer->ExposeParameter(AudioManager::kMasterVolume, mixer->master());
    mixer->ExposeParameter(AudioManager::kMusicVolume, music);
    mixer->SetFloat(AudioManager::kMasterVolume, kStoredMasterVolumeDb);
    mixer->SetFloat(AudioManager::kMusicVolume, kStoredMusicVolumeDb);

    auto* audio = audioVib->AddComponent<AudioManager>();
    audio->audioMixer = mixer;
    engine::AudioSource* bgm = Source(audioVib, "bgm00", music);
    bgm->SetLoop(true);
    audio->bgm00 = bgm;
    audio->levelPassed = Source(audioVib, "levelPassed", effects);
    audio->switchHit = Source(audioVib, "switchHit", effects);
    audio->gateOpen = Source(audioVib, "gateOpen", effects);
    audio->gateBlocked = Source(audioVib, "gateBlocked", effects);
    audio->colorChange = Source(audioVib, "colorChange", effects);
    audio->bridgeCross = Source(audioVib, "bridgeCross", effects);
    audio->packagePickup = Source(audioVib, "packagePickup", effects);
    audio->coins = Source(audioVib, "coins", effects);
    audio->coinsEarned = Source(audioVib, "coinsEarned", effects);
    audio->buttonPress = Source(audioVib, "buttonPress", effects);
    audio->buttonClose = Source(audioVib, "buttonClose", effects);
    audio->error = Source(audioVib, "error", effects);
    audio->purchase = Source(audioVib, "purchase", effects);
    const SoundBank* ready = bank();
    if (ready) GiveClips(*audio, *ready);
    audioVib->AddComponent<VibrationManager>();
    if (!ready) audioVib->AddComponent<SoundBankDelivery>(std::move(bank));
}

}  // namespace content

#include "audio/AudioManager.h"

void AudioManager::Play(const engine::Handle<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) s->Play();
}

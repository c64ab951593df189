/*
 * Keeps a sound's settings and mirrors them into one voice borrowed from a mixer. Changing the
 * clip, group, volume, pitch, loop or mute stores the value and calls Push, which gets a voice
 * through EnsureVoice and then sends the whole set.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"

namespace engine {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    if (mixer_ && voice_ >= 0) mixer_->ReleaseVoice(voice_);
}

AudioMixer* AudioSource::EnsureVoice() {
    std::shared_ptr<AudioMixer> wanted = output_.mixer.lock();
    if (!wanted) wanted = AudioMixer::Default();
    if (wanted != mixer_) {
        // A voice number belongs to the mixer that gave it out, so it goes back there before
        // mixer_ is replaced.
        if (mixer_ && voice_ >= 0) mixer_->ReleaseVoice(voice_);
        mixer_ = std::move(wanted);
        voice_ = mixer_->AcquireVoice();
    }
    return mixer_.get();
}

void AudioSource::Push() {
    AudioMixer* m = EnsureVoice();
    AudioMixer::VoiceSettings s;
    s.clip = clip_;
    // Without a valid group the voice goes to group 0.
    s.group = output_.valid() ? output_.index : 0;
    s.volume = volume_;
    s.pitch = pitch_;
    s.loop = loop_;
    s.mute = mute_;
    m->ConfigureVoice(voice_, s);
}

void AudioSource::SetClip(AudioClipRef clip) {
    clip_ = std::move(clip);
    Push();
    if (clip_ && playWhenClipArrives_) {
        // Cleared for a one-shot too, so the missed request cannot fire on a later clip.
        playWhenClipArrives_ = false;
        if (loop_ && isActiveAndEnabled()) mixer_->PlayVoice(voice_);
    }
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup group) {
    output_ = std::move(group);
    Push();
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    Push();
}

void AudioSource::SetPitch(float p) {
    pitch_ = std::clamp(p, 0.01f, 8.0f);
    Push();
}

void AudioSource::SetLoop(bool on) {
    loop_ = on;
    Push();
}

void AudioSource::SetMute(bool on) {
    mute_ = on;
    Push();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::Log("AudioSource on '" + node()->name() + "': cannot play while disabled");
        return;
    }
    // Comes before the clip check and PlayVoice, as it is what sets mixer_ and voice_.
    Push();
    if (!clip_) {
        playWhenClipArrives_ = true;
        return;
    }
    mixer_->PlayVoice(voice_);
}

void AudioSource::Stop() {
    // Also cancels a Play still waiting for its clip, so a clip arriving after Stop or a disable
    // stays silent.
    playWhenClipArrives_ = false;
    if (mixer_ && voice_ >= 0) mixer_->StopVoice(voice_);
}

bool AudioSource::isPlaying() const {
    return mixer_ && voice_ >= 0 && mixer_->VoicePlaying(voice_);
}

float AudioSource::time() const {
    return mixer_ && voice_ >= 0 ? static_cast<float>(mixer_->VoiceTime(voice_)) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine

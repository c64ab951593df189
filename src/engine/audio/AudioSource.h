#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace engine {

class AudioMixer;

/// Plays a clip through a mixer group (or, with no group, straight through the default
/// mixer). Playback itself happens on the audio thread; this component only hands over
/// settings and Play/Stop requests. Deactivating the node stops the sound.
class AudioSource final : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipRef& clip() const { return clip_; }
    /// A new clip stops the old one; Play starts it. A loop that was told to play while it had
    /// no clip starts with the clip it gets (a clip made in the background arriving); a one-shot
    /// asked for then is dropped, as it would come too late to belong to what asked for it.
    void SetClip(AudioClipRef clip);
    const AudioMixerGroup& outputAudioMixerGroup() const { return output_; }
    void SetOutputAudioMixerGroup(AudioMixerGroup group);
    float volume() const { return volume_; }
    /// Linear, clamped to [0, 1].
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    /// Playback speed (also shifts the pitch), clamped to [0.01, 8].
    void SetPitch(float p);
    bool loop() const { return loop_; }
    void SetLoop(bool on);
    bool mute() const { return mute_; }
    void SetMute(bool on);
    /// Start playing whenever the source becomes enabled on an active node.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

    /// Plays the clip from its start (restarting it when it is already playing). A source on
    /// an inactive node or disabled does not play (one log line).
    void Play();
    void Stop();
    /// True from Play until a one-shot reaches its end or Stop; always for a playing loop.
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Push();
    AudioMixer* EnsureVoice();

    AudioClipRef clip_;
    AudioMixerGroup output_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;
    bool playWhenClipArrives_ = false;  // Play came while there was no clip
    // The mixer the voice lives in: held, so it outlives the voice.
    std::shared_ptr<AudioMixer> mixer_;
    int voice_ = -1;
};

}  // namespace engine

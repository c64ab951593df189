#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

/// A software mixer: a tree of groups under "Master", each with a volume in decibels, named
/// parameters exposed onto group volumes, and the voices of the audio sources routed into it.
/// Mix runs on the audio thread; everything else on the main thread. One mutex guards the
/// shared state; the game side holds it only for a few assignments, the audio side for one
/// block.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
  public:
    /// A new mixer with its "Master" group at 0 dB. Every live mixer is heard (MixAll).
    static std::shared_ptr<AudioMixer> Create(std::string name = "Mixer");
    /// The mixer of sources that have no output group (created on first use).
    static const std::shared_ptr<AudioMixer>& Default();

    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& name() const { return name_; }
    AudioMixerGroup master() const;
    /// A new group under parent (the master when parent is not a group of this mixer).
    AudioMixerGroup AddGroup(std::string name, const AudioMixerGroup& parent);
    /// First group with this name, or an invalid group.
    AudioMixerGroup FindGroup(std::string_view name) const;
    /// Name of the group with this index, or empty.
    std::string GroupName(int index) const;

    /// Volume range of a group; at the floor a group is silent.
    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    /// Clamped to [kMinDb, kMaxDb]; false for a group of another mixer.
    bool SetGroupVolume(const AudioMixerGroup& group, float dB);
    float GroupVolume(const AudioMixerGroup& group) const;

    /// Exposes a group's volume under a name; false when the name is taken or the group is
    /// not this mixer's.
    bool ExposeParameter(std::string name, const AudioMixerGroup& group);
    /// Sets an exposed volume in dB (clamped to the range). False, with one log line per
    /// name, when no parameter has that name.
    bool SetFloat(std::string_view name, float dB);
    /// Reads an exposed volume in dB; false when no parameter has that name.
    bool GetFloat(std::string_view name, float& dB) const;

    /// Interleaved frames of every playing voice, overwriting out. Audio thread.
    void Mix(float* out, int frames, int channels, int sampleRate);
    /// Adds every playing voice into out.
    void MixInto(float* out, int frames, int channels, int sampleRate);
    /// Mix into a new buffer (tests and offline tools; it advances the voices like playback).
    std::vector<float> Render(int frames, int channels, int sampleRate);
    /// Every live mixer summed, overwriting out: what an audio device plays. Peaks that several
    /// loud sounds together push past the knee are bent by SoftLimit, so the output never clips.
    static void MixAll(float* out, int frames, int channels, int sampleRate);

    /// Unchanged up to kLimiterKnee in magnitude; above it a smooth curve that stays below 1.
    static float SoftLimit(float x);
    static constexpr float kLimiterKnee = 0.8f;
    /// Gain changes glide over this many frames, so a volume step never clicks; a sound that is
    /// restarted or stopped fades out over as many.
    static constexpr int kRampFrames = 128;
    /// A clip whose first frame is louder than this (about -60 dBFS) fades in over the ramp.
    static constexpr float kSilentOpening = 0.001f;

    /// 10^(dB / 20), and exactly 0 at or below the floor.
    static float DbToGain(float dB);
    /// 20 log10(gain); the floor for gains at or below 10^(floor / 20).
    static float GainToDb(float gain);

  private:
    friend class AudioSource;

    struct VoiceSettings {
        AudioClipRef clip;
        int group = 0;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool mute = false;
    };
    struct Voice {
        bool used = false;
        VoiceSettings settings;
        bool playing = false;
        double position = 0.0;   // in clip frames
        float lastGain = -1.0f;  // gain at the end of the last block; < 0: none yet
        bool tail = false;       // the fading copy of a voice that was restarted or stopped
    };
    struct Group {
        std::string name;
        int parent = -1;
        float volumeDb = 0.0f;
    };

    explicit AudioMixer(std::string name);
    bool Owns(const AudioMixerGroup& group) const;
    // Under the mutex: a playing voice's copy that fades out from where it is.
    void FadeOutCopy(int voice);

    // AudioSource side.
    int AcquireVoice();
    void ReleaseVoice(int voice);
    void ConfigureVoice(int voice, const VoiceSettings& settings);
    void PlayVoice(int voice);
    void StopVoice(int voice);
    bool VoicePlaying(int voice) const;
    double VoiceTime(int voice) const;

    std::string name_;
    mutable std::mutex mutex_;
    std::vector<Group> groups_;
    std::vector<std::pair<std::string, int>> parameters_;
    std::vector<Voice> voices_;
    std::vector<float> gainScratch_;  // audio thread only, under the mutex
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine

/*
 * Mixes the playing voices of the live mixers into one interleaved buffer. Create lists each mixer
 * weakly in a shared registry; MixAll takes strong references from it, lets each mixer add its
 * voices under its own mutex, then limits the sum. A voice is acquired, given a clip by
 * ConfigureVoice and started by PlayVoice; these calls only edit its slot, and MixInto later reads
 * the slot and advances it. Interrupted sounds live on briefly as tail copies in slots of their
 * own.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// Built on first use, so a mixer created while other statics are still being initialised finds it
// ready.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

// Weak entries do not keep a mixer alive; MixAll skips expired ones and the next Create removes
// them.
std::vector<std::weak_ptr<AudioMixer>>& Registry() {
    static std::vector<std::weak_ptr<AudioMixer>> mixers;
    return mixers;
}

}  // namespace

std::string AudioMixerGroup::name() const {
    auto m = mixer.lock();
    if (!m || index < 0) return {};
    return m->GroupName(index);
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    // Master is index 0 with no parent; AddGroup and ConfigureVoice fall back to that index.
    groups_.push_back({"Master", -1, 0.0f});
}

AudioMixer::~AudioMixer() = default;

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    // The constructor is private, which make_shared could not reach.
    std::shared_ptr<AudioMixer> m(new AudioMixer(std::move(name)));
    std::lock_guard lock(RegistryMutex());
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(), [](const auto& w) { return w.expired(); }),
              reg.end());
    reg.push_back(m);
    return m;
}

const std::shared_ptr<AudioMixer>& AudioMixer::Default() {
    static const std::shared_ptr<AudioMixer> mixer = Create("Default");
    return mixer;
}

// Gains are amplitudes, hence the 20: -20 dB gives 0.1, and 20 dB, the top of the range, gives 10.
float AudioMixer::DbToGain(float dB) {
    if (dB <= kMinDb) return 0.0f;
    return std::pow(10.0f, dB / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    const float floorGain = std::pow(10.0f, kMinDb / 20.0f);
    // The floor gain is 0.0001, so zero and negative gains return here and never reach the
    // logarithm; 0.5 gives about -6 dB.
    if (gain <= floorGain) return kMinDb;
    return 20.0f * std::log10(gain);
}

// Looks only at the handle and not at groups_, so callers can run it before taking the mutex.
bool AudioMixer::Owns(const AudioMixerGroup& group) const {
    return group.index >= 0 && group.mixer.lock().get() == this;
}

std::string AudioMixer::GroupName(int index) const {
    // The mutex is not recursive, so this must not be called by code that already holds it.
    std::lock_guard lock(mutex_);
    return index >= 0 && index < int(groups_.size()) ? groups_[std::size_t(index)].name
                                                     : std::string();
}

AudioMixerGroup AudioMixer::master() const {
    return {std::const_pointer_cast<AudioMixer>(shared_from_this()), 0};
}

AudioMixerGroup AudioMixer::AddGroup(std::string name, const AudioMixerGroup& parent) {
    const int p = Owns(parent) ? parent.index : 0;
    std::lock_guard lock(mutex_);
    // Appending gives a group a higher index than its parent, which lets MixInto work out the
    // gains in one forward pass.
    groups_.push_back({std::move(name), p, 0.0f});
    return {shared_from_this(), int(groups_.size()) - 1};
}

AudioMixerGroup AudioMixer::FindGroup(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name)
            return {std::const_pointer_cast<AudioMixer>(shared_from_this()), int(i)};
    }
    return {};
}

bool AudioMixer::SetGroupVolume(const AudioMixerGroup& group, float dB) {
    if (!Owns(group)) return false;
    std::lock_guard lock(mutex_);
    if (group.index >= int(groups_.size())) return false;
    // Only the target is stored here; the next block picks it up and glides playing voices towards
    // it.
    groups_[std::size_t(group.index)].volumeDb = std::clamp(dB, kMinDb, kMaxDb);
    return true;
}

float AudioMixer::GroupVolume(const AudioMixerGroup& group) const {
    if (!Owns(group)) return 0.0f;
    std::lock_guard lock(mutex_);
    return group.index < int(groups_.size()) ? groups_[std::size_t(group.index)].volumeDb : 0.0f;
}

bool AudioMixer::ExposeParameter(std::string name, const AudioMixerGroup& group) {
    if (!Owns(group)) return false;
    std::lock_guard lock(mutex_);
    for (const auto& p : parameters_) {
        // SetFloat and GetFloat stop at the first match, so a second entry with the same name
        // could never be reached.
        if (p.first == name) return false;
    }
    parameters_.emplace_back(std::move(name), group.index);
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    std::lock_guard lock(mutex_);
    for (const auto& p : parameters_) {
        if (p.first == name) {
            groups_[std::size_t(p.second)].volumeDb = std::clamp(dB, kMinDb, kMaxDb);
            return true;
        }
    }
    // Remembering the name keeps a caller that sets a missing parameter every frame from flooding
    // the log.
    if (warned_.find(name) == warned_.end()) {
        warned_.emplace(name);
        Debug::Log("AudioMixer '" + name_ + "': no exposed parameter '" + std::string(name) + "'");
    }
    return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
    std::lock_guard lock(mutex_);
    for (const auto& p : parameters_) {
        if (p.first == name) {
            dB = groups_[std::size_t(p.second)].volumeDb;
            return true;
        }
    }
    return false;
}

// The index serves as the handle. It stays valid because voices_ never shrinks, whereas references
// into it can dangle when it grows.
int AudioMixer::AcquireVoice() {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].used) {
            voices_[i] = Voice{};
            voices_[i].used = true;
            return int(i);
        }
    }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return int(voices_.size()) - 1;
}

void AudioMixer::ReleaseVoice(int voice) {
    std::lock_guard lock(mutex_);
    if (voice < 0 || voice >= int(voices_.size())) return;
    // Copy before clearing: the fade needs the old clip, position and gain. The slot is still
    // marked used, so the copy cannot land in it.
    FadeOutCopy(voice);
    voices_[std::size_t(voice)] = Voice{};
}

// With the same clip the position is kept, so volume, pitch, loop or mute can change while the
// voice plays.
void AudioMixer::ConfigureVoice(int voice, const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    if (voice < 0 || voice >= int(voices_.size())) return;
    if (voices_[std::size_t(voice)].settings.clip != settings.clip) FadeOutCopy(voice);
    // Taken only now, because FadeOutCopy may grow voices_ and move its elements.
    Voice& v = voices_[std::size_t(voice)];
    if (v.settings.clip != settings.clip) {
        v.playing = false;  // a new clip waits for Play
        v.position = 0.0;
    }
    v.settings = settings;
    // MixInto indexes the gains with this value unchecked, so an unknown group is sent to Master.
    if (v.settings.group < 0 || v.settings.group >= int(groups_.size())) v.settings.group = 0;
}

void AudioMixer::FadeOutCopy(int voice) {
    const Voice& v = voices_[std::size_t(voice)];
    // A gain of zero or below means the voice was silent or not mixed yet, so there is nothing to
    // fade.
    if (!v.playing || v.lastGain <= 0.0f) return;
    // Copied by value before voices_ can grow. The copy keeps its used flag, so AcquireVoice will
    // not hand out its slot.
    Voice tail = v;
    tail.tail = true;
    for (Voice& slot : voices_) {
        if (!slot.used) {
            slot = std::move(tail);
            return;
        }
    }
    voices_.push_back(std::move(tail));
}

void AudioMixer::PlayVoice(int voice) {
    std::lock_guard lock(mutex_);
    if (voice < 0 || voice >= int(voices_.size())) return;
    // This also guarantees the first frame that is read further down.
    if (!voices_[std::size_t(voice)].settings.clip ||
        voices_[std::size_t(voice)].settings.clip->frames() == 0)
        return;
    // A restart must not cut the sound that is still ringing: it fades out beside the new one.
    FadeOutCopy(voice);
    Voice& v = voices_[std::size_t(voice)];
    v.playing = true;
    v.position = 0.0;
    // A clip that opens on silence starts at full gain, keeping its own attack; one that opens
    // mid-waveform (a loop's start carries its end's tail) glides in over the ramp instead of
    // jumping there with a click.
    const AudioClip& clip = *v.settings.clip;
    float opening = 0.0f;
    for (int c = 0; c < clip.channels(); ++c)
        opening = std::max(opening, std::abs(clip.samples()[std::size_t(c)]));
    // With -1 the first block starts straight at its target gain; with 0 it ramps, so the first
    // frame gets 1/128 of the target.
    v.lastGain = opening > kSilentOpening ? 0.0f : -1.0f;
}

void AudioMixer::StopVoice(int voice) {
    std::lock_guard lock(mutex_);
    if (voice < 0 || voice >= int(voices_.size())) return;
    // Must come before playing is cleared, since a stopped voice leaves no tail. VoicePlaying
    // turns false at once while the tail still fades.
    FadeOutCopy(voice);
    voices_[std::size_t(voice)].playing = false;
    voices_[std::size_t(voice)].position = 0.0;
}

bool AudioMixer::VoicePlaying(int voice) const {
    std::lock_guard lock(mutex_);
    return voice >= 0 && voice < int(voices_.size()) && voices_[std::size_t(voice)].playing;
}

double AudioMixer::VoiceTime(int voice) const {
    std::lock_guard lock(mutex_);
    if (voice < 0 || voice >= int(voices_.size())) return 0.0;
    const Voice& v = voices_[std::size_t(voice)];
    // The position counts clip frames, so frame 24000 of a 48000 Hz clip is 0.5 seconds at
    // whatever pitch. It falls back when a loop wraps.
    return v.settings.clip ? v.position / double(v.settings.clip->sampleRate()) : 0.0;
}

void AudioMixer::Mix(float* out, int frames, int channels, int sampleRate) {
    if (!out || frames <= 0 || channels <= 0) return;
    std::fill(out, out + std::size_t(frames) * std::size_t(channels), 0.0f);
    MixInto(out, frames, channels, sampleRate);
}

std::vector<float> AudioMixer::Render(int frames, int channels, int sampleRate) {
    // Negative counts become zero, giving an empty buffer that Mix leaves alone.
    std::vector<float> out(std::size_t(std::max(frames, 0)) * std::size_t(std::max(channels, 0)));
    Mix(out.data(), frames, channels, sampleRate);
    return out;
}

float AudioMixer::SoftLimit(float x) {
    const float a = std::abs(x);
    if (a <= kLimiterKnee) return x;
    // Above the knee the curve bends smoothly towards full scale and never reaches it.
    constexpr float room = 1.0f - kLimiterKnee;
    // The slope is 1 at the knee, so the curve joins without a corner. An input of 1.0 gives 0.8 +
    // 0.2 * tanh(1), about 0.95.
    const float y = kLimiterKnee + room * std::tanh((a - kLimiterKnee) / room);
    return x < 0.0f ? -y : y;
}

void AudioMixer::MixAll(float* out, int frames, int channels, int sampleRate) {
    if (!out || frames <= 0 || channels <= 0) return;
    const std::size_t count = std::size_t(frames) * std::size_t(channels);
    std::fill(out, out + count, 0.0f);
    // Kept between calls, so the audio thread does not allocate once it has warmed up.
    thread_local std::vector<std::shared_ptr<AudioMixer>> live;
    {
        // The registry is locked only while strong references are gathered. They keep the mixers
        // alive during the mix, and Create need not wait for it.
        std::lock_guard lock(RegistryMutex());
        for (const auto& w : Registry()) {
            if (auto m = w.lock()) live.push_back(std::move(m));
        }
    }
    for (const auto& m : live)
        m->MixInto(out, frames, channels, sampleRate);
    // Drops the references but keeps the capacity for the next call.
    live.clear();
    for (std::size_t i = 0; i < count; ++i)
        out[i] = SoftLimit(out[i]);
}

void AudioMixer::MixInto(float* out, int frames, int channels, int sampleRate) {
    if (!out || frames <= 0 || channels <= 0 || sampleRate <= 0) return;
    std::lock_guard lock(mutex_);
    // Group gains down the tree; parents always come before their children.
    gainScratch_.resize(groups_.size());
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const float own = DbToGain(groups_[i].volumeDb);
        const int p = groups_[i].parent;
        // Gains multiply down the tree: a group at -20 dB under a Master at -20 dB gets 0.1 * 0.1
        // = 0.01.
        gainScratch_[i] = p >= 0 ? own * gainScratch_[std::size_t(p)] : own;
    }

    for (Voice& v : voices_) {
        if (!v.used || !v.playing || !v.settings.clip) continue;
        const AudioClip& clip = *v.settings.clip;
        const int n = clip.frames();
        if (n == 0) {
            v.playing = false;
            continue;
        }
        const float* s = clip.samples().data();
        const int cc = clip.channels();
        const bool loop = v.settings.loop;
        // Mute only brings the gain to zero; the voice keeps advancing and comes back further
        // along.
        const float target = v.settings.mute || v.tail
                                 ? 0.0f
                                 : v.settings.volume * gainScratch_[std::size_t(v.settings.group)];
        // A tail plays only for its fade to silence, then gives its slot back.
        const int length = v.tail ? std::min(frames, kRampFrames) : frames;
        const float start = v.lastGain < 0.0f ? target : v.lastGain;
        // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz output at pitch 1 moves
        // 0.91875 frames each time.
        const double step = double(clip.sampleRate()) / double(sampleRate) *
                            double(std::clamp(v.settings.pitch, 0.01f, 8.0f));
        double pos = v.position;
        for (int f = 0; f < length; ++f) {
            // Counting from f + 1 makes the last ramp frame land exactly on the target: 128 / 128.
            const float g = (start == target || f >= kRampFrames)
                                ? target
                                : start + (target - start) * float(f + 1) / float(kRampFrames);
            const auto i0 = static_cast<int>(pos);
            const float frac = float(pos - double(i0));
            // Past the last frame a loop reads its start, a one-shot holds its last sample.
            const int i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : i0);
            float* o = out + std::size_t(f) * std::size_t(channels);
            if (cc == 1) {
                const float x = s[i0] + (s[i1] - s[i0]) * frac;
                for (int c = 0; c < channels; ++c)
                    o[c] += x * g;
            } else {
                const float* a = s + std::size_t(i0) * 2u;
                const float* b = s + std::size_t(i1) * 2u;
                const float l = a[0] + (b[0] - a[0]) * frac;
                const float r = a[1] + (b[1] - a[1]) * frac;
                if (channels == 1) {
                    // Averaging the two sides keeps a mono output no louder than the louder side.
                    o[0] += (l + r) * 0.5f * g;
                } else {
                    // Further output channels get nothing from a stereo clip, while a mono clip
                    // feeds them all.
                    o[0] += l * g;
                    o[1] += r * g;
                }
            }
            pos += step;
            if (pos >= double(n)) {
                if (!loop) {
                    v.playing = false;
                    pos = 0.0;
                    break;
                }
                // The remainder keeps the fraction, so the pitch stays steady across the seam:
                // 103.5 in a 100-frame loop becomes 3.5. It also copes with a step longer than the
                // clip.
                pos = std::fmod(pos, double(n));
            }
        }
        v.position = pos;
        v.lastGain = target;
        // Resetting the slot frees it for reuse and lets go of its clip.
        if (v.tail) v = Voice{};
    }
}

}  // namespace engine

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

constexpr int kRate = 48000;

AudioClipRef Sine(float amplitude, float hz, float seconds, int rate = kRate) {
    std::vector<float> s(std::size_t(seconds * float(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(6.2831853f * hz * float(i) / float(rate));
    return AudioClip::Create("sine", 1, rate, std::move(s));
}

// 0, 1, 2, ... scaled: each output sample says which clip frame it came from.
AudioClipRef Ramp(int frames) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[std::size_t(i)] = float(i) / 1000.0f;
    return AudioClip::Create("ramp", 1, kRate, std::move(s));
}

float Peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float x : v)
        p = std::max(p, std::abs(x));
    return p;
}

// A mixer laid out like the game's: Master, with Music and Effects under it.
struct MixerScene {
    MixerScene() {
        mixer = AudioMixer::Create("Game");
        music = mixer->AddGroup("Music", mixer->master());
        effects = mixer->AddGroup("Effects", mixer->master());
        mixer->ExposeParameter("MasterVolume", mixer->master());
        mixer->ExposeParameter("MusicVolume", music);
    }
    AudioSource* Source(AudioClipRef clip, const AudioMixerGroup& group, bool loop = false) {
        auto* src = scene.CreateNode("Source")->AddComponent<AudioSource>();
        src->SetClip(std::move(clip));
        src->SetOutputAudioMixerGroup(group);
        src->SetLoop(loop);
        return src;
    }
    Scene scene;
    std::shared_ptr<AudioMixer> mixer;
    AudioMixerGroup music, effects;
};

}  // namespace

TEST(AudioMixer, GroupVolumesInDecibelsScaleTheRealOutput) {
    MixerScene m;
    AudioSource* src = m.Source(Sine(0.8f, 440.0f, 1.0f), m.music, true);
    // -6.0206 dB is a gain of exactly one half (20 log10 0.5).
    ASSERT_TRUE(m.mixer->SetFloat("MusicVolume", -6.0206f));
    src->Play();
    EXPECT_NEAR(Peak(m.mixer->Render(4800, 2, kRate)), 0.4f, 0.004f);

    // Master multiplies in as well.
    m.mixer->SetFloat("MasterVolume", -6.0206f);
    m.mixer->Render(256, 2, kRate);  // past the gain glide
    EXPECT_NEAR(Peak(m.mixer->Render(4800, 2, kRate)), 0.2f, 0.002f);

    // At the floor a group is silent, and so is everything under it.
    m.mixer->SetFloat("MasterVolume", -80.0f);
    m.mixer->Render(256, 2, kRate);
    EXPECT_LE(Peak(m.mixer->Render(4800, 2, kRate)), 1e-4f);
    m.mixer->SetFloat("MasterVolume", 0.0f);
    m.mixer->SetFloat("MusicVolume", -80.0f);
    m.mixer->Render(256, 2, kRate);
    EXPECT_LE(Peak(m.mixer->Render(4800, 2, kRate)), 1e-4f);
}

TEST(AudioMixer, ExposedParametersReadBackClampAndRejectUnknownNames) {
    MixerScene m;
    float dB = 1.0f;
    ASSERT_TRUE(m.mixer->GetFloat("MusicVolume", dB));
    EXPECT_FLOAT_EQ(dB, 0.0f);
    m.mixer->SetFloat("MusicVolume", -12.5f);
    m.mixer->GetFloat("MusicVolume", dB);
    EXPECT_FLOAT_EQ(dB, -12.5f);
    EXPECT_FLOAT_EQ(m.mixer->GroupVolume(m.music), -12.5f);
    m.mixer->SetFloat("MasterVolume", -200.0f);
    m.mixer->GetFloat("MasterVolume", dB);
    EXPECT_FLOAT_EQ(dB, AudioMixer::kMinDb);

    Debug::Capture log;
    EXPECT_FALSE(m.mixer->SetFloat("SfxVolume", 0.0f));
    EXPECT_FALSE(m.mixer->SetFloat("SfxVolume", 0.0f));
    EXPECT_FALSE(m.mixer->GetFloat("SfxVolume", dB));
    EXPECT_EQ(log.Count("no exposed parameter 'SfxVolume'"), 1u);
    EXPECT_FALSE(m.mixer->ExposeParameter("MusicVolume", m.effects));  // taken

    EXPECT_FLOAT_EQ(AudioMixer::DbToGain(-80.0f), 0.0f);
    EXPECT_NEAR(AudioMixer::GainToDb(0.5f), -6.0206f, 1e-4f);
    EXPECT_FLOAT_EQ(AudioMixer::GainToDb(0.0f), AudioMixer::kMinDb);
}

TEST(AudioMixer, VolumeChangesGlideInsteadOfStepping) {
    MixerScene m;
    std::vector<float> dc(48000, 0.5f);
    AudioSource* src = m.Source(AudioClip::Create("dc", 1, kRate, dc), m.effects, true);
    src->Play();
    m.mixer->Render(512, 1, kRate);
    m.mixer->SetFloat("MasterVolume", -6.0206f);
    const auto out = m.mixer->Render(512, 1, kRate);
    EXPECT_GT(out[0], 0.49f);  // still near the old level
    EXPECT_LT(out[0], 0.5f);
    EXPECT_NEAR(out[64], 0.375f, 0.01f);  // half way down
    EXPECT_NEAR(out[300], 0.25f, 1e-4f);
}

TEST(AudioSource, OneShotsEndLoopsWrapAndPlayRestartsFromTheStart) {
    MixerScene m;
    AudioSource* once = m.Source(Ramp(100), m.effects);
    once->Play();
    EXPECT_TRUE(once->isPlaying());
    auto out = m.mixer->Render(150, 1, kRate);
    EXPECT_FLOAT_EQ(out[99], 0.099f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);
    EXPECT_FALSE(once->isPlaying());

    AudioSource* loop = m.Source(Ramp(100), m.effects, true);
    loop->Play();
    out = m.mixer->Render(250, 1, kRate);
    EXPECT_FLOAT_EQ(out[99], 0.099f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);
    EXPECT_FLOAT_EQ(out[237], 0.037f);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_NEAR(loop->time(), 50.0f / kRate, 1e-6f);

    // Play while playing: back to frame 0, while what was playing fades out beside it instead
    // of being cut off with a click.
    loop->Play();
    out = m.mixer->Render(200, 1, kRate);
    EXPECT_FLOAT_EQ(out[0], 0.050f * 127.0f / 128.0f);
    EXPECT_FLOAT_EQ(out[5], 0.005f + 0.055f * 122.0f / 128.0f);
    EXPECT_FLOAT_EQ(out[150], 0.050f) << "only the new start once the fade is over";

    // Stop fades out the same way, then the source is silent.
    loop->Stop();
    EXPECT_FALSE(loop->isPlaying());
    out = m.mixer->Render(250, 1, kRate);
    EXPECT_GT(out[10], 0.0f);
    EXPECT_EQ(Peak(std::vector<float>(out.begin() + AudioMixer::kRampFrames, out.end())), 0.0f);

    // Deactivating the node stops it; a disabled source does not start.
    loop->Play();
    loop->node()->SetActive(false);
    EXPECT_FALSE(loop->isPlaying());
    Debug::Capture log;
    loop->Play();
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_TRUE(log.Contains("cannot play while disabled"));
}

TEST(AudioSource, APlayBeforeTheClipArrivesStartsALoopWithItButDropsAOneShot) {
    MixerScene m;
    AudioSource* loop = m.Source(nullptr, m.music, true);
    AudioSource* once = m.Source(nullptr, m.effects);
    AudioSource* stopped = m.Source(nullptr, m.music, true);
    loop->Play();
    once->Play();
    stopped->Play();
    stopped->Stop();  // a Stop in between takes the Play back
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_EQ(Peak(m.mixer->Render(256, 1, kRate)), 0.0f);

    loop->SetClip(Ramp(100));
    once->SetClip(Ramp(100));
    stopped->SetClip(Ramp(100));
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_FALSE(once->isPlaying());
    EXPECT_FALSE(stopped->isPlaying());
    const auto out = m.mixer->Render(150, 1, kRate);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[99], 0.099f) << "the loop alone, from its first frame";
    EXPECT_FLOAT_EQ(out[120], 0.020f);
}

TEST(AudioSource, ResamplesToTheOutputRateAndMapsChannels) {
    MixerScene m;
    // A 24 kHz clip of 0.1 s lasts 0.1 s at 48 kHz too: 4800 output frames.
    AudioSource* src = m.Source(Sine(0.5f, 1000.0f, 0.1f, 24000), m.effects);
    src->Play();
    auto out = m.mixer->Render(4790, 1, kRate);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(Peak(out), 0.5f, 0.01f);
    // 1 kHz stays 1 kHz: 48 samples per period, so sign changes about every 24 samples.
    int crossings = 0;
    for (std::size_t i = 1; i < 4800 && i < out.size(); ++i)
        crossings += (out[i - 1] < 0.0f) != (out[i] < 0.0f);
    EXPECT_NEAR(crossings, 199, 3);
    m.mixer->Render(20, 1, kRate);
    EXPECT_FALSE(src->isPlaying());

    // Stereo left/right stay apart on stereo output and average on mono output.
    std::vector<float> lr;
    for (int i = 0; i < 300; ++i) {
        lr.push_back(0.6f);
        lr.push_back(-0.2f);
    }
    AudioSource* st = m.Source(AudioClip::Create("lr", 2, kRate, lr), m.effects);
    st->Play();
    out = m.mixer->Render(150, 2, kRate);
    EXPECT_FLOAT_EQ(out[2 * 140], 0.6f);
    EXPECT_FLOAT_EQ(out[2 * 140 + 1], -0.2f);
    st->Stop();
    m.mixer->Render(AudioMixer::kRampFrames, 1, kRate);
    st->Play();
    out = m.mixer->Render(150, 1, kRate);
    EXPECT_FLOAT_EQ(out[140], 0.2f);
}

TEST(AudioSource, SourcesOfEveryMixerAreHeardAndBadClipsAreRefused) {
    Scene scene;
    auto* plain = scene.CreateNode("Plain")->AddComponent<AudioSource>();
    std::vector<float> dc(1000, 0.25f);
    plain->SetClip(AudioClip::Create("dc", 1, kRate, dc));
    plain->SetVolume(0.5f);
    plain->Play();
    std::vector<float> out(256);
    AudioMixer::MixAll(out.data(), 256, 1, kRate);
    EXPECT_FLOAT_EQ(out[200], 0.125f);
    // The clip opens at full level, not on silence: it glides in rather than clicking.
    EXPECT_LT(out[0], 0.01f);
    EXPECT_NEAR(out[63], 0.0625f, 1e-3f);
    // Stopped, it fades out over the next block instead of cutting off; mixing that block
    // also leaves the process-wide default mixer silent for the tests after this one.
    plain->Stop();
    AudioMixer::MixAll(out.data(), 256, 1, kRate);
    EXPECT_NEAR(out[0], 0.125f, 2e-3f);
    EXPECT_EQ(out[AudioMixer::kRampFrames], 0.0f);

    Debug::Capture log;
    EXPECT_EQ(AudioClip::Create("bad", 3, kRate, {0, 0, 0}), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", 1, 0, {0}), nullptr);
    EXPECT_EQ(log.Count("unsupported format"), 2u);
    EXPECT_EQ(AudioClip::Create("odd", 2, kRate, {1, 2, 3})->frames(), 1);
}

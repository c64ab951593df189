#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/AudioManager.h"
#include "common/VolatileGameValues.h"
#include "content/GameAudio.h"
#include "content/SoundBank.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OfflineAudioOutput.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "save/GameValues.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kRate = 48000;
constexpr float kProbe = 0.5f;

// The game's audio node on its own, with a probe: a steady tone on one of the effect sources,
// so that the rendered output divided by the probe's level is the master gain.
struct AudioFixture {
    engine::Scene scene;
    GameValues* values = nullptr;
    AudioManager* audio = nullptr;
    engine::OfflineAudioOutput out{kRate, 2};

    explicit AudioFixture(bool soundDisabled = false) {
        VolatileGameValues::Reset();
        values = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        values->soundDisabled = soundDisabled;
        engine::Node* node = scene.CreateNode("AudioVibManagers");
        content::BuildAudioVibManagers(node);
        audio = node->GetComponent<AudioManager>();
        out.KeepInMemory(true);
        // The music plays on, unheard, so that only the probe reaches the output.
        audio->bgm00->SetMute(true);
        engine::AudioSource* probe = audio->switchHit.get();
        probe->SetClip(engine::AudioClip::Create("probe", 1, kRate,
                                                 std::vector<float>(std::size_t(kRate), kProbe)));
        probe->SetLoop(true);
        probe->Play();
    }
    ~AudioFixture() { VolatileGameValues::Reset(); }

    // One frame, then its audio, as the headless runner does.
    void Frame() {
        scene.RunFrame(kDt);
        out.RenderUntil(engine::Time::timeAsDouble());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // The master gain heard at the end of the last frame's audio.
    float HeardLevel() const {
        const auto& s = out.samples();
        return s.empty() ? 0.0f : s.back() / kProbe;
    }
    // The loudest sample of the last frame's audio, after the first `skip` frames of it.
    float LastFramePeak(int skip = 0) const {
        const auto& s = out.samples();
        const std::size_t n = std::size_t(kRate / 60) * 2;
        float peak = 0.0f;
        for (std::size_t i = s.size() - n + std::size_t(skip) * 2; i < s.size(); ++i)
            peak = std::max(peak, std::abs(s[i]));
        return peak;
    }
    float Db(const char* parameter) const {
        float dB = 0.0f;
        audio->audioMixer->GetFloat(parameter, dB);
        return dB;
    }
};

}  // namespace

TEST(AudioManager, StartsSilentUntilTheSaveIsReadThenFollowsTheSettingAndBringsTheMusicIn) {
    AudioFixture f;
    EXPECT_FLOAT_EQ(f.audio->onMusicLevel, 1.0f);
    EXPECT_FLOAT_EQ(f.audio->offMusicLevel, 0.0001f);
    for (int i = 0; i < 20; ++i) {
        f.Frame();
        ASSERT_EQ(f.Db(AudioManager::kMasterVolume), -80.0f) << "frame " << i;
        ASSERT_EQ(f.LastFramePeak(), 0.0f) << "frame " << i;
    }
    VolatileGameValues::playerDataLoaded = true;
    f.Frame();
    EXPECT_EQ(f.Db(AudioManager::kMasterVolume), 0.0f) << "set at once, no fade";
    f.Frame();
    EXPECT_NEAR(f.HeardLevel(), 1.0f, 1e-6f);

    // The music group: at its stored -80 dB until 0.1 s, then a one-second fade to 0 dB; the
    // music itself from 0.5 s, and never stopped.
    engine::AudioSource* music = f.audio->bgm00.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop());
    f.scene.RunFrame(kDt);
    EXPECT_LT(f.Db(AudioManager::kMusicVolume), 0.0f);
    while (engine::Time::timeAsDouble() < 1.1 + kDt * 1.5)
        f.Frame();
    EXPECT_EQ(f.Db(AudioManager::kMusicVolume), 0.0f);
    f.Frames(120);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), engine::Time::timeAsDouble() - 0.5, 0.05);
}

TEST(AudioManager, TheMusicStartsAtHalfASecond) {
    AudioFixture f;
    VolatileGameValues::playerDataLoaded = true;
    engine::AudioSource* music = f.audio->bgm00.get();
    while (engine::Time::timeAsDouble() < 0.5 - kDt * 1.5) {
        f.Frame();
        ASSERT_FALSE(music->isPlaying()) << engine::Time::timeAsDouble();
    }
    f.Frames(3);
    EXPECT_TRUE(music->isPlaying());
}

TEST(AudioManager, SoundDisabledInTheSaveStaysSilentWhileTheMusicStillPlays) {
    AudioFixture f(/*soundDisabled=*/true);
    VolatileGameValues::playerDataLoaded = true;
    float peak = 0.0f;
    for (int i = 0; i < 180; ++i) {
        f.Frame();
        peak = std::max(peak, f.LastFramePeak());
        ASSERT_EQ(f.Db(AudioManager::kMasterVolume), -80.0f);
    }
    EXPECT_EQ(peak, 0.0f);
    EXPECT_TRUE(f.audio->bgm00->isPlaying());
    EXPECT_NEAR(f.audio->bgm00->time(), 3.0 - 0.5, 0.05);
}

TEST(AudioManager, SwitchingSoundOnRisesLinearlyInAmplitudeAndOffIsSilentInTheSameFrame) {
    AudioFixture f(/*soundDisabled=*/true);
    VolatileGameValues::playerDataLoaded = true;
    f.Frames(3);
    ASSERT_EQ(f.LastFramePeak(), 0.0f);

    // On: the fade's first step runs inside the call, then one step a frame.
    f.values->soundDisabled = false;
    f.audio->EnableSound();
    std::vector<float> levels{AudioManager::DbToLinear(f.Db(AudioManager::kMasterVolume))};
    for (int i = 0; i < 40; ++i) {
        f.Frame();
        levels.push_back(AudioManager::DbToLinear(f.Db(AudioManager::kMasterVolume)));
    }
    // levels[k] was written with t = (k + 1) frames; 0.25 s is fifteen frames in.
    EXPECT_NEAR(levels[14], 0.50005f, 2e-5f);
    EXPECT_NEAR(AudioManager::LinearToDb(levels[14]), -6.02f, 0.01f);
    for (std::size_t k = 0; k < 29; ++k)
        EXPECT_NEAR(levels[k], 0.0001f + 0.9999f * float(k + 1) * kDt / 0.5f, 1e-4f) << k;
    EXPECT_EQ(levels[29], 1.0f);
    EXPECT_EQ(levels.back(), 1.0f);
    EXPECT_NEAR(f.HeardLevel(), 1.0f, 1e-6f);

    // Off: -80 dB at once, and the rest of that frame's audio is silence.
    f.values->soundDisabled = true;
    f.audio->EnableSound();
    EXPECT_EQ(f.Db(AudioManager::kMasterVolume), -80.0f);
    f.Frame();
    EXPECT_EQ(f.HeardLevel(), 0.0f);
    EXPECT_EQ(f.LastFramePeak(/*skip=*/200), 0.0f) << "silent within a few milliseconds";
}

TEST(AudioManager, TheRiseIsHeardInTheOutput) {
    AudioFixture f(/*soundDisabled=*/true);
    VolatileGameValues::playerDataLoaded = true;
    f.Frames(3);
    f.values->soundDisabled = false;
    f.audio->EnableSound();
    // The output of the frame 0.25 s after the call carries half the level.
    f.out.RenderUntil(engine::Time::timeAsDouble() + kDt);  // the call's own frame
    f.Frames(14);
    EXPECT_NEAR(f.HeardLevel(), 0.50005f, 1e-4f);
    f.Frames(15);
    EXPECT_NEAR(f.HeardLevel(), 1.0f, 1e-6f);
}

TEST(AudioManager, TheLastRequestWins) {
    struct Case {
        const char* name;
        std::vector<bool> switches;  // each an EnableSound, a few frames apart
        float endDb;
    };
    for (const Case& c :
         {Case{"off-on-off", {false, true, false}, -80.0f},
          Case{"on-off-on", {true, false, true}, 0.0f}, Case{"on-off", {true, false}, -80.0f}}) {
        AudioFixture f(/*soundDisabled=*/true);
        VolatileGameValues::playerDataLoaded = true;
        f.Frames(2);
        for (bool on : c.switches) {
            f.audio->EnableSound(on);
            f.Frames(5);  // well inside the 0.5 s rise
        }
        f.Frames(60);
        EXPECT_EQ(f.Db(AudioManager::kMasterVolume), c.endDb) << c.name;
        EXPECT_NEAR(f.HeardLevel(), AudioManager::DbToLinear(c.endDb) * (c.endDb > -80.0f), 1e-6f)
            << c.name;
    }
}

TEST(AudioManager, FadeTargetsAreClampedAndANegativeDurationIsImmediate) {
    AudioFixture f;
    VolatileGameValues::playerDataLoaded = true;
    f.Frames(2);
    const auto mixer = f.audio->audioMixer;
    f.audio->StartFade(mixer, AudioManager::kMasterVolume, -1.0f, 0.0f);
    EXPECT_EQ(f.Db(AudioManager::kMasterVolume), -80.0f);
    f.audio->StartFade(mixer, AudioManager::kMasterVolume, -1.0f, 3.0f);
    EXPECT_EQ(f.Db(AudioManager::kMasterVolume), 0.0f);
    f.audio->StartFade(mixer, AudioManager::kMasterVolume, 0.0f, 0.5f);
    EXPECT_NEAR(f.Db(AudioManager::kMasterVolume), -6.02f, 0.01f);
    // A parameter the mixer does not have, or no mixer: nothing happens.
    f.audio->StartFade(mixer, "NoSuchVolume", 1.0f, 1.0f);
    f.audio->StartFade(nullptr, AudioManager::kMasterVolume, 1.0f, 1.0f);
    f.Frames(70);
    EXPECT_NEAR(f.Db(AudioManager::kMasterVolume), -6.02f, 0.01f);
}

TEST(AudioManager, SoundsMadeAfterTheSceneJoinWhenReadyAndTheMusicStartsThen) {
    VolatileGameValues::Reset();
    engine::Scene scene;
    scene.CreateNode("GameValues")->AddComponent<GameValues>();
    VolatileGameValues::playerDataLoaded = true;
    auto tone = [](int channels) {
        return engine::AudioClip::Create("tone", channels, kRate,
                                         std::vector<float>(std::size_t(kRate * channels), 0.25f));
    };
    content::SoundBank bank;
    bank.music = tone(2);
    for (engine::AudioClipRef content::SoundBank::*clip :
         {&content::SoundBank::levelPassed, &content::SoundBank::switchHit,
          &content::SoundBank::gateOpen, &content::SoundBank::gateBlocked,
          &content::SoundBank::colorChange, &content::SoundBank::bridgeCross,
          &content::SoundBank::packagePickup, &content::SoundBank::coins,
          &content::SoundBank::coinsEarned, &content::SoundBank::buttonPress,
          &content::SoundBank::buttonClose, &content::SoundBank::error,
          &content::SoundBank::purchase})
        bank.*clip = tone(1);
    const content::SoundBank* ready = nullptr;
    engine::Node* node = scene.CreateNode("AudioVibManagers");
    content::BuildAudioVibManagers(node, [&] { return ready; });
    auto* audio = node->GetComponent<AudioManager>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->bgm00->clip(), nullptr);

    // Past the music's start, with an effect asked for: nothing is heard yet.
    engine::OfflineAudioOutput out(kRate, 2);
    out.KeepInMemory(true);
    auto frame = [&] {
        scene.RunFrame(kDt);
        out.RenderUntil(engine::Time::timeAsDouble());
    };
    while (engine::Time::timeAsDouble() < 1.0)
        frame();
    audio->PlayCoins();
    frame();
    EXPECT_FALSE(audio->bgm00->isPlaying());
    EXPECT_FALSE(audio->coins->isPlaying());
    for (float s : out.samples())
        ASSERT_EQ(s, 0.0f);

    // A clip given meanwhile is kept; the rest come from the bank, and the music starts with
    // its clip while the effect asked for before it stays unplayed.
    const engine::AudioClipRef probe = tone(1);
    audio->switchHit->SetClip(probe);
    ready = &bank;
    frame();
    EXPECT_EQ(audio->bgm00->clip(), bank.music);
    EXPECT_EQ(audio->coins->clip(), bank.coins);
    EXPECT_EQ(audio->switchHit->clip(), probe);
    EXPECT_TRUE(audio->bgm00->isPlaying());
    EXPECT_FALSE(audio->coins->isPlaying());
    frame();
    EXPECT_GT(std::abs(out.samples().back()), 0.1f) << "the music is heard";
    VolatileGameValues::Reset();
}

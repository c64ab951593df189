#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/SoundBank.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"
#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using testing_support::HeadlessRun;
using testing_support::TempDir;

namespace {

constexpr int kRate = 48000;

// The street level played through to the dance: five packages picked up, three rides, five
// throws into the houses, the level passed.
constexpr const char* kStreetScript =
    "4.5 swipe right\n"
    "5.3 swipe up\n"
    "8.5 swipe up\n"
    "9.3 swipe left\n"
    "10.1 swipe up\n"
    "15.7 swipe up\n";

struct Timed {
    std::string name;
    double time;
};

// "PREFIX NAME at T s" lines of a verbose log.
std::vector<Timed> TimedLines(const std::string& log, const std::string& prefix) {
    std::vector<Timed> found;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(prefix)) continue;
        const std::size_t at = line.rfind(" at ");
        if (at == std::string::npos || !line.ends_with(" s")) continue;
        found.push_back({line.substr(prefix.size(), at - prefix.size()),
                         std::strtod(line.c_str() + at + 4, nullptr)});
    }
    return found;
}

std::map<std::string, int> Counts(const std::vector<Timed>& lines) {
    std::map<std::string, int> counts;
    for (const Timed& t : lines)
        ++counts[t.name];
    return counts;
}

struct AudioRun {
    HeadlessRun run;
    engine::WavData wav;
    std::vector<Timed> sounds;
    std::vector<Timed> haptics;
};

AudioRun Play(const std::filesystem::path& dir, const std::string& args,
              const std::string& script) {
    AudioRun r;
    const auto wav = dir / "out.wav";
    r.run = HeadlessRun::Run(dir, args + " --audio-out '" + wav.string() + "'", script);
    std::string error;
    if (auto data = engine::ReadWav(wav.string(), &error)) r.wav = std::move(*data);
    r.sounds = TimedLines(r.run.log, "Sound: ");
    r.haptics = TimedLines(r.run.log, "Haptics: ");
    return r;
}

AudioRun PlayStreet(const std::filesystem::path& dir) {
    return Play(dir, "--seconds 25.5 --levels '" PARCELHOP_SOURCE_DIR "/assets/levels/delivery'",
                kStreetScript);
}

const engine::AudioClip* ClipNamed(const std::string& name);

// The clip's first channel played from `at` until it ends or the source restarts it at
// `until`, where what still rings fades out over the mixer's ramp, as the mixer does.
void AddPlay(std::vector<float>& out, const engine::AudioClip& clip, std::size_t at,
             std::size_t until, float sign = 1.0f) {
    const std::size_t n = std::size_t(clip.frames());
    const int cc = clip.channels();
    for (std::size_t i = 0; i < n && at + i < out.size(); ++i) {
        float g = 1.0f;
        if (at + i >= until) {
            const std::size_t f = at + i - until;
            if (f >= std::size_t(engine::AudioMixer::kRampFrames)) break;
            g = 1.0f - float(f + 1) / float(engine::AudioMixer::kRampFrames);
        }
        out[at + i] += sign * g * clip.samples()[i * std::size_t(cc)];
    }
}

// What the left channel should hold after the music's fade-in: the music looping from its
// start, and each effect from the sample of the frame that played it.
std::vector<float> Expected(const AudioRun& r) {
    std::vector<float> model(r.wav.frames(), 0.0f);
    const engine::AudioClip& music = *content::SoundBank::Get().music;
    for (std::size_t k = 0; k < r.sounds.size(); ++k) {
        const Timed& s = r.sounds[k];
        const auto at = std::size_t(std::llround(s.time * kRate));
        if (s.name == "bgm00") {
            for (std::size_t i = at; i < model.size(); ++i)
                model[i] += music.samples()[2 * ((i - at) % std::size_t(music.frames()))];
            continue;
        }
        std::size_t until = model.size();
        for (std::size_t j = k + 1; j < r.sounds.size(); ++j)
            if (r.sounds[j].name == s.name) {
                until = std::size_t(std::llround(r.sounds[j].time * kRate));
                break;
            }
        if (const engine::AudioClip* clip = ClipNamed(s.name)) AddPlay(model, *clip, at, until);
    }
    return model;
}

std::vector<float> Left(const engine::WavData& wav) {
    std::vector<float> left(wav.frames());
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = wav.samples[2 * i];
    return left;
}

double Rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0.0;
    const std::size_t end = std::min(s.size(), from + count);
    for (std::size_t i = from; i < end; ++i)
        sum += double(s[i]) * s[i];
    return end > from ? std::sqrt(sum / double(end - from)) : 0.0;
}

const engine::AudioClip* ClipNamed(const std::string& name) {
    const content::SoundBank& b = content::SoundBank::Get();
    for (const engine::AudioClipRef& c :
         {b.levelPassed, b.switchHit, b.gateOpen, b.gateBlocked, b.colorChange, b.bridgeCross,
          b.packagePickup, b.coins, b.coinsEarned, b.buttonPress, b.buttonClose, b.error,
          b.purchase})
        if (c && c->name() == name) return c.get();
    return nullptr;
}

// From the end of the music's fade-in, the output is the music and every effect at the sample
// of the frame that played it, nothing more and nothing less (but for the soft limiter, where
// the sum comes near full scale); moved a frame earlier or later, an effect would not fit.
void ExpectHeardAsPlayed(const AudioRun& r) {
    const std::vector<float> heard = Left(r.wav);
    const std::vector<float> model = Expected(r);
    std::vector<float> error(heard.size(), 0.0f);
    float worst = 0.0f;
    for (std::size_t i = std::size_t(1.2 * kRate); i < heard.size(); ++i) {
        error[i] = heard[i] - model[i];
        if (std::abs(model[i]) < engine::AudioMixer::kLimiterKnee)
            worst = std::max(worst, std::abs(error[i]));
    }
    EXPECT_LT(worst, 1e-5f);
    EXPECT_GT(Rms(heard, 2 * kRate, kRate), 0.02) << "the music is heard";

    for (const Timed& s : r.sounds) {
        if (s.name == "bgm00") continue;
        const engine::AudioClip* clip = ClipNamed(s.name);
        ASSERT_NE(clip, nullptr) << s.name;
        const auto at = std::size_t(std::llround(s.time * kRate));
        const auto window = std::size_t(kRate / 10);
        EXPECT_GT(Rms(model, at, window), 0.01) << s.name << " at " << s.time;
        for (std::size_t moved : {at - kRate / 60, at + kRate / 60}) {
            std::vector<float> shifted = error;
            AddPlay(shifted, *clip, at, heard.size());
            AddPlay(shifted, *clip, moved, heard.size(), -1.0f);
            EXPECT_GT(Rms(shifted, at, window), 100.0 * Rms(error, at, window) + 1e-3)
                << s.name << " at " << s.time;
        }
    }

    float peak = 0.0f;
    for (float x : r.wav.samples)
        peak = std::max(peak, std::abs(x));
    EXPECT_LT(peak, 1.0f) << "peaks stay below full scale";
}

// During each ride the courier's tick comes every 0.2 s.
void ExpectRideTicks(const AudioRun& r) {
    for (const Timed& ride : r.sounds) {
        if (ride.name != "bridgeCross") continue;
        std::vector<double> ticks;
        for (const Timed& h : r.haptics)
            if (h.time >= ride.time - 1e-6 && h.time < ride.time + 1.0) ticks.push_back(h.time);
        ASSERT_GE(ticks.size(), 5u) << "ride at " << ride.time;
        // The timer counts down in whole frames: a pulse every 0.2 s, or the frame after.
        for (std::size_t k = 1; k < 5; ++k) {
            EXPECT_GE(ticks[k] - ticks[k - 1], 0.2 - 1e-3) << "ride at " << ride.time;
            EXPECT_LE(ticks[k] - ticks[k - 1], 0.2 + 1.0 / 60.0 + 1e-3) << "ride at " << ride.time;
        }
    }
}

}  // namespace

TEST(AudioPlay, EachActionOfTheStreetLevelIsHeardAtItsMomentOverTheMusic) {
    TempDir dir;
    const AudioRun r = PlayStreet(dir.path());
    ASSERT_EQ(r.run.exitCode, 0) << r.run.log;
    ASSERT_EQ(r.wav.channels, 2);
    ASSERT_EQ(r.wav.sampleRate, kRate);
    EXPECT_EQ(r.wav.frames(), std::size_t(25.5 * kRate));
    EXPECT_EQ(r.run.state["audio"]["masterVolume"], 0.0);
    EXPECT_EQ(r.run.state["audio"]["musicVolume"], 0.0);
    EXPECT_EQ(r.run.state["audio"]["musicPlaying"], true);

    EXPECT_EQ(Counts(r.sounds), (std::map<std::string, int>{{"bgm00", 1},
                                                            {"packagePickup", 5},
                                                            {"bridgeCross", 3},
                                                            {"coins", 5},
                                                            {"levelPassed", 1}}))
        << r.run.log;
    ASSERT_FALSE(r.sounds.empty());
    EXPECT_NEAR(r.sounds.front().time, 0.5, 1.0 / 60.0 + 1e-3) << "the music comes first, at 0.5 s";
    ExpectHeardAsPlayed(r);

    // Haptics: a tick for each package taken and each thrown, and every 0.2 s on the rides.
    const auto haptics = Counts(r.haptics);
    EXPECT_EQ(haptics.count("warning"), 0u);
    EXPECT_EQ(haptics.count("soft impact"), 0u);
    EXPECT_GE(haptics.at("selection tick"), 5 + 5 + 3);
    // The state file counts them too, without the verbose log.
    EXPECT_EQ(r.run.state["haptics"]["selection tick"], haptics.at("selection tick"));
    EXPECT_EQ(r.run.state["haptics"]["warning"], 0);
    ExpectRideTicks(r);
}

TEST(AudioPlay, TheShippedFirstLevelsSolutionIsHeardAsPlayed) {
    TempDir dir;
    const std::string solution =
        HeadlessRun::Slurp(PARCELHOP_SOURCE_DIR "/assets/levels/solutions/level01.txt");
    ASSERT_FALSE(solution.empty());
    const AudioRun r = Play(dir.path(), "--start-level 1", solution);
    ASSERT_EQ(r.run.exitCode, 0) << r.run.log;
    const int delivered = r.run.state["player"]["packagesDelivered"].get<int>();
    ASSERT_GT(delivered, 0) << r.run.log;
    auto sounds = Counts(r.sounds);
    EXPECT_EQ(sounds["packagePickup"], delivered);
    EXPECT_EQ(sounds["coins"], delivered);
    EXPECT_GE(sounds["bridgeCross"], 1);
    EXPECT_EQ(sounds["levelPassed"], 1);
    ExpectHeardAsPlayed(r);
    ExpectRideTicks(r);
}

TEST(AudioPlay, TheShopsButtonsPurchaseAndRefusalAreHeardAndFelt) {
    TempDir dir;
    engine::Application::SetPersistentDataPath(dir.path().string());
    {
        engine::Scene scene;
        auto* v = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        v->savedLevelNumber = 2;
        v->levSecProgress = 21;
        v->tutorialEventSent = true;
        v->playerCoins = 100;  // one hat's worth
        LoadSaveGame::SaveGameData(*v);
        LoadSaveGame::WaitForWrites();
    }
    const AudioRun r =
        Play(dir.path(), "--seconds 11 --levels '" PARCELHOP_SOURCE_DIR "/tests/data/levels'",
             "6.0 tap Skins\n"
             "6.5 tap headphonesRedBlack\n"
             "8.0 tap top\n"
             "8.5 tap headphonesRedBlack\n"
             "9.0 tap Close\n");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.log;
    auto sounds = Counts(r.sounds);
    EXPECT_EQ(sounds["purchase"], 1) << r.run.log;
    EXPECT_EQ(sounds["error"], 1) << "the second hat is beyond the coins left";
    EXPECT_EQ(sounds["buttonPress"], 2) << "the Skins button and choosing the hat owned";
    EXPECT_EQ(sounds["buttonClose"], 1);
    EXPECT_EQ(Counts(r.haptics)["soft impact"], 1) << "the refusal's medium pulse";
    ExpectHeardAsPlayed(r);
}

TEST(AudioPlay, WithSoundAndVibrationOffInTheSaveTheLevelIsSilentAndStill) {
    TempDir dir;
    engine::Application::SetPersistentDataPath(dir.path().string());
    {
        engine::Scene scene;
        auto* v = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        v->soundDisabled = true;
        v->vibrationDisabled = true;
        LoadSaveGame::SaveGameData(*v);
        LoadSaveGame::WaitForWrites();
    }
    const AudioRun r = PlayStreet(dir.path());
    ASSERT_EQ(r.run.exitCode, 0) << r.run.log;
    ASSERT_EQ(r.wav.frames(), std::size_t(25.5 * kRate));
    float peak = 0.0f;
    for (float x : r.wav.samples)
        peak = std::max(peak, std::abs(x));
    EXPECT_EQ(peak, 0.0f);
    // Everything still played, unheard: the music from 0.5 s and every effect.
    EXPECT_EQ(Counts(r.sounds).at("packagePickup"), 5);
    EXPECT_EQ(Counts(r.sounds).at("levelPassed"), 1);
    EXPECT_EQ(r.run.state["audio"]["masterVolume"], -80.0);
    EXPECT_EQ(r.run.state["audio"]["musicPlaying"], true);
    EXPECT_NEAR(r.run.state["audio"]["musicTime"].get<double>(),
                std::fmod(25.5 - 0.5, content::SoundBank::Get().music->length()), 0.05);
    EXPECT_TRUE(r.haptics.empty()) << r.run.log;
    EXPECT_EQ(r.run.state["haptics"], nlohmann::json::parse(R"({"selection tick": 0,
        "soft impact": 0, "warning": 0, "success": 0})"));
}

TEST(AudioPlay, ThePauseMenusMusicSwitchSilencesAtOnceAndFadesBackInOverHalfASecond) {
    TempDir dir;
    const AudioRun r =
        Play(dir.path(), "--seconds 7 --levels '" PARCELHOP_SOURCE_DIR "/tests/data/levels'",
             "4.5 tap Pause\n4.8 tap Music\n5.4 tap Music\n");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.log;
    // The pause button, then each press of the switch, ticks; switching on also clicks.
    ASSERT_EQ(r.haptics.size(), 3u) << r.run.log;
    const double off = r.haptics[1].time;
    const double on = r.haptics[2].time;
    ASSERT_EQ(Counts(r.sounds)["buttonPress"], 2) << r.run.log;
    EXPECT_EQ(r.sounds.back().name, "buttonPress");
    EXPECT_EQ(r.sounds.back().time, on);

    const std::vector<float> heard = Left(r.wav);
    const std::vector<float> model = Expected(r);
    const auto sample = [](double t) { return std::size_t(std::llround(t * kRate)); };
    // Music up to the frame that switched it off; from that frame's audio on, after the
    // mixer's few milliseconds of glide, nothing until it is switched on again.
    EXPECT_GT(Rms(heard, sample(off) - kRate / 10, kRate / 10), 0.01);
    float after = 0.0f;
    for (std::size_t i = sample(off) + engine::AudioMixer::kRampFrames; i < sample(on); ++i)
        after = std::max(after, std::abs(heard[i]));
    EXPECT_EQ(after, 0.0f);
    // Switched on: the heard level against the unmuted mix rises linearly in amplitude, half
    // way at 0.25 s, full at 0.5 s (the fade takes its first step in the switch's own frame).
    const auto level = [&](double t) {
        double hm = 0.0, mm = 0.0;
        for (std::size_t i = sample(t); i < sample(t) + kRate / 200; ++i) {
            hm += double(heard[i]) * model[i];
            mm += double(model[i]) * model[i];
        }
        return mm > 0.0 ? hm / mm : 0.0;
    };
    const auto rising = [](double t) { return (t + 1.0 / 60.0) / 0.5; };
    EXPECT_NEAR(level(on + 0.1), rising(0.1), 0.03);
    EXPECT_NEAR(level(on + 0.25), rising(0.25), 0.03);
    EXPECT_NEAR(level(on + 0.6), 1.0, 1e-4);
    EXPECT_NEAR(level(on + 1.2), 1.0, 1e-4);
}

TEST(AudioPlay, AudioOutNeedsAWritableFileAndTheHeadlessRunner) {
    TempDir dir;
    const HeadlessRun bad = HeadlessRun::Run(
        dir.path(), "--frames 2 --audio-out '" + dir.path().string() + "/no/such/x.wav'");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.Logged("--audio-out")) << bad.log;
    const HeadlessRun silent = HeadlessRun::Run(dir.path(), "--frames 2");
    EXPECT_TRUE(silent.Logged("the game runs silent")) << silent.log;
}

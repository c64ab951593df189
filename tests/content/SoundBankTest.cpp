/*
 * Measures the sample data of the clips in the shared SoundBank instead of playing them. The
 * helpers boil a vector of samples down to one number: peak, RMS over a range, RMS of the loudest
 * short window, or share of low-frequency energy. The tests hold these numbers against constants
 * of content::sound or limits written here. The first takes the music alone, the second walks a
 * table of effects with the music's RMS as its yardstick, and the third tells dull effects from
 * bright ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/SoundBank.h"
#include "content/sound/MusicLoop.h"
#include "content/sound/SoundEffects.h"

using content::SoundBank;

namespace {

// The pointer to member lets one loop reach a different clip each time through bank.*clip; the
// name only labels failures.
struct Named {
    const char* name;
    engine::AudioClipRef SoundBank::*clip;
};
// The level and length checks run on what is listed here, so a new effect needs its own row to be
// covered.
constexpr Named kEffects[] = {{"levelPassed", &SoundBank::levelPassed},
                              {"switchHit", &SoundBank::switchHit},
                              {"gateOpen", &SoundBank::gateOpen},
                              {"gateBlocked", &SoundBank::gateBlocked},
                              {"colorChange", &SoundBank::colorChange},
                              {"bridgeCross", &SoundBank::bridgeCross},
                              {"packagePickup", &SoundBank::packagePickup},
                              {"coins", &SoundBank::coins},
                              {"coinsEarned", &SoundBank::coinsEarned},
                              {"buttonPress", &SoundBank::buttonPress},
                              {"buttonClose", &SoundBank::buttonClose},
                              {"error", &SoundBank::error},
                              {"purchase", &SoundBank::purchase}};

float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float x : s)
        p = std::max(p, std::abs(x));
    return p;
}

// Positions count samples, not frames, so a stereo range must span both channels. The range is cut
// at the end of the vector.
double Rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0.0;
    const std::size_t end = std::min(s.size(), from + count);
    for (std::size_t i = from; i < end; ++i)
        sum += double(s[i]) * s[i];
    // Divides by the samples really summed, so a range cut short is not diluted. An empty range,
    // or one starting past the end, gives 0.
    return end > from ? std::sqrt(sum / double(end - from)) : 0.0;
}

// RMS of the loudest 50 ms of a mono clip.
double LoudestRms(const std::vector<float>& s, int rate) {
    const auto window = std::size_t(rate / 20);
    double best = 0.0;
    // Windows overlap by three quarters, so a burst is not split between two of them: at 48 kHz
    // they are 2400 samples long and start every 600. The i == 0 case still measures a clip
    // shorter than one window.
    for (std::size_t i = 0; i + window <= s.size() || i == 0; i += window / 4)
        best = std::max(best, Rms(s, i, window));
    return best;
}

// Share of a clip's energy below about 450 Hz (two one-pole low-passes in a row).
double LowShare(const std::vector<float>& s, int rate) {
    // Smoothing factor of a one-pole low-pass, 1 - exp(-2 pi f / rate). At 48 kHz it is about
    // 0.057.
    const float a = 1.0f - std::exp(-6.2831853f * 450.0f / float(rate));
    float z1 = 0.0f, z2 = 0.0f;
    double low = 0.0, all = 0.0;
    for (float x : s) {
        z1 += a * (x - z1);
        // Feeds on the z1 just updated. The second stage steepens the cut, so bright sounds leak
        // less into the low sum.
        z2 += a * (z1 - z2);
        low += double(z2) * z2;
        all += double(x) * x;
    }
    // A silent clip gives 0 instead of dividing by zero.
    return all > 0.0 ? low / all : 0.0;
}

}  // namespace

TEST(SoundBank, TheMusicIsALongSeamlessStereoLoopBelowFullScale) {
    const SoundBank& bank = SoundBank::Get();
    ASSERT_NE(bank.music, nullptr);
    const engine::AudioClip& music = *bank.music;
    EXPECT_EQ(music.channels(), 2);
    EXPECT_GE(music.length(), 30.0f);
    const auto& s = music.samples();
    EXPECT_LE(Peak(s), content::sound::kMusicPeak + 1e-6f);
    // Going round from the last frame to the first is no bigger a step than the music takes
    // from one sample to the next anywhere else: no click at the loop point.
    std::vector<float> steps;
    // Samples are interleaved left, right, so the same channel's previous value is two places
    // back.
    for (std::size_t i = 2; i < s.size(); ++i)
        steps.push_back(std::abs(s[i] - s[i - 2]));
    // Takes the step that 99.9% of the steps do not exceed, without a full sort. Using the largest
    // step instead would let one stray jump in the music loosen the limit.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const float usual = steps[steps.size() * 999 / 1000];
    for (int c = 0; c < 2; ++c)
        EXPECT_LE(std::abs(s[std::size_t(c)] - s[s.size() - 2 + std::size_t(c)]), usual) << c;
    // Every bar carries sound: no gap in the loop.
    const auto bar = std::size_t(2.0f * float(music.sampleRate())) * 2;
    // A bar is two seconds of both channels, 192000 samples at 48 kHz. A partial bar at the end is
    // not measured, and the message gives the start in seconds.
    for (std::size_t at = 0; at + bar <= s.size(); at += bar)
        EXPECT_GT(Rms(s, at, bar), 0.02) << "bar at " << at / 2 / std::size_t(music.sampleRate());
}

TEST(SoundBank, EveryEffectIsCleanBelowFullScaleAndSitsAboveTheMusic) {
    const SoundBank& bank = SoundBank::Get();
    const double musicRms = Rms(bank.music->samples(), 0, bank.music->samples().size());
    for (const Named& e : kEffects) {
        const engine::AudioClipRef& clip = bank.*e.clip;
        ASSERT_NE(clip, nullptr) << e.name;
        EXPECT_EQ(clip->channels(), 1) << e.name;
        EXPECT_GT(clip->length(), 0.05f) << e.name;
        EXPECT_LT(clip->length(), 2.5f) << e.name;
        const auto& s = clip->samples();
        EXPECT_LE(Peak(s), content::sound::kEffectPeak + 1e-6f) << e.name;
        // The lower bound catches a clip that is silent or far too quiet, which the upper bound
        // would let through.
        EXPECT_GT(Peak(s), 0.5f * content::sound::kEffectPeak) << e.name;
        // Starts from silence and dies away to it: no click at either end.
        EXPECT_LT(std::abs(s.front()), 1e-3f) << e.name;
        EXPECT_LT(std::abs(s.back()), 1e-3f) << e.name;
        // Looks at the last fiftieth of the clip, 960 samples for one second at 48 kHz, since a
        // single final sample near zero could be a chance crossing.
        EXPECT_LT(Rms(s, s.size() - s.size() / 50, s.size() / 50), 0.01) << e.name;
        // At its loudest, each effect is at least 6 dB above the music's average level.
        EXPECT_GT(LoudestRms(s, clip->sampleRate()), 2.0 * musicRms) << e.name;
    }
}

TEST(SoundBank, TheThunksAreLowAndTheChimesBright) {
    const SoundBank& bank = SoundBank::Get();
    const struct {
        const char* name;
        engine::AudioClipRef SoundBank::*clip;
        // Inclusive bounds on LowShare. A dull sound relies on the lower one, a bright sound on
        // the upper one.
        double minLow, maxLow;
    } cases[] = {
        {"gateBlocked, a thunk", &SoundBank::gateBlocked, 0.6, 1.0},
        {"error, a low buzz", &SoundBank::error, 0.4, 1.0},
        {"packagePickup, a bright chime", &SoundBank::packagePickup, 0.0, 0.05},
        {"coins", &SoundBank::coins, 0.0, 0.05},
        {"coinsEarned", &SoundBank::coinsEarned, 0.0, 0.05},
        {"purchase, the till's bell", &SoundBank::purchase, 0.0, 0.05},
        {"bridgeCross, a rush of air", &SoundBank::bridgeCross, 0.0, 0.1},
    };
    for (const auto& c : cases) {
        const double low = LowShare((bank.*c.clip)->samples(), (bank.*c.clip)->sampleRate());
        EXPECT_GE(low, c.minLow) << c.name;
        EXPECT_LE(low, c.maxLow) << c.name;
    }
}

/*
 * Runs the SDL audio device and haptics without needing real hardware, by choosing SDL's audio
 * driver through environment variables. One test sends a constant tone through mixer and device
 * into a file and reads the samples back; the others check that a missing or silent driver is
 * logged and leaves the game running. The variables must be set before the device opens, and are
 * declared ahead of it so that they are restored only after it is destroyed. The whole suite is
 * compiled only where SDL is available.
 */
#include <gtest/gtest.h>

#ifdef PARCELHOP_HAVE_SDL

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/platform/HapticsRecorder.h"

using namespace engine;

namespace {

// Restores an environment variable when the test ends.
struct EnvVar {
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        // The old value is copied first, because setenv may invalidate the pointer getenv
        // returned.
        setenv(name, value, 1);
    }
    ~EnvVar() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }
    // Kept as a pointer, not a copy, so the name must outlive this object; the tests pass
    // literals.
    const char* name_;
    std::string old_;
};

// Polls every 5 ms for about two seconds at the least, since the device works on another thread.
// The condition is asked once more at the end, so success during the last sleep still counts.
template <class F>
bool WaitFor(F&& done) {
    for (int i = 0; i < 400 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

}  // namespace

TEST(SdlAudioDevice, PlaysTheMixersThroughTheDeviceCallback) {
    // SDL's disk driver writes what the callback produced to a file: the real device path.
    const std::string file =
        ::testing::TempDir() + "parcelhop_audio_" + std::to_string(getpid()) + ".raw";
    // A file left by an earlier process with the same id would otherwise be mistaken for this
    // run's output.
    std::remove(file.c_str());
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    EnvVar out("SDL_DISKAUDIOFILE", file.c_str());

    Scene scene;
    auto mixer = AudioMixer::Create("Device");
    auto* src = scene.CreateNode("Tone")->AddComponent<AudioSource>();
    // One second of a constant level, looped, so any sample taken after the fade-in has the same
    // known value whatever the timing.
    std::vector<float> dc(48000, 0.25f);
    src->SetClip(AudioClip::Create("dc", 1, 48000, dc));
    src->SetOutputAudioMixerGroup(mixer->master());
    src->SetLoop(true);
    src->Play();

    SdlAudioDevice device;
    ASSERT_TRUE(device.Open({48000, 2, 512}));
    EXPECT_EQ(device.channels(), 2);
    // 4096 frames are eight callbacks of 512, enough for the samples compared below.
    EXPECT_TRUE(WaitFor([&] { return device.framesMixed() >= 4096; }));
    // Closed before reading, so that nothing is still writing to the file.
    device.Close();
    EXPECT_FALSE(device.isOpen());

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float v = 0.0f;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v))
        samples.push_back(v);
    // SDL may write a silent buffer or two before the device is unpaused; the mix follows.
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0.0f)
        ++first;
    // Keeps the indices below in range: 2048 interleaved stereo samples are 1024 frames.
    ASSERT_GE(samples.size(), first + 2048u);
    EXPECT_LT(samples[first], 0.01f) << "a clip opening at full level glides in";
    // Sample 1001 lies 500 frames in, about 10 ms at 48 kHz, by when the glide must have reached
    // the full level.
    EXPECT_FLOAT_EQ(samples[first + 1001], 0.25f);
    std::remove(file.c_str());
}

TEST(SdlAudioDevice, WithoutADeviceItLogsOnceAndStaysSilent) {
    EnvVar driver("SDL_AUDIODRIVER", "no_such_driver");
    Debug::Capture log;
    SdlAudioDevice device;
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("runs silent"));
}

TEST(SdlAudioDevice, OpensBesideTheCallerAndSaysOnceThatTheDummyDriverIsSilent) {
    EnvVar driver("SDL_AUDIODRIVER", "dummy");
    Debug::Capture log;
    {
        // The block destroys the device before the log is counted, so the second open has finished
        // and written its line.
        SdlAudioDevice device;
        device.OpenInBackground({48000, 2, 512});
        EXPECT_TRUE(WaitFor([&] { return device.isOpen(); }));
        device.Close();
        EXPECT_FALSE(device.isOpen());
        // Closed while still opening: Close waits for the opener, nothing is left running.
        device.OpenInBackground({48000, 2, 512});
    }
    EXPECT_EQ(log.Count("runs silent"), 2u) << "one line for each of the two opens";
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(SdlHaptics, FallsBackToTheRecorderWhenNoDeviceExists) {
    Debug::Capture log;
    auto haptics = SdlHaptics::Create();
    ASSERT_TRUE(haptics);
    // With real hardware the log and the type differ, so the test applies only to the fallback.
    if (dynamic_cast<HapticsRecorder*>(haptics.get()) == nullptr) GTEST_SKIP() << "a real device";
    EXPECT_EQ(log.lines().size(), 1u);
    for (HapticPreset p : {HapticPreset::SelectionTick, HapticPreset::SoftImpact,
                           HapticPreset::Warning, HapticPreset::Success}) {
        const auto pattern = SdlHaptics::Pattern(p);
        ASSERT_FALSE(pattern.empty());
        // The first pulse must start at once, or the feedback would lag behind the action.
        EXPECT_EQ(pattern.front().delayMs, 0);
    }
    // The notifications are patterns of several pulses, the tick and the impact single ones.
    EXPECT_EQ(SdlHaptics::Pattern(HapticPreset::SelectionTick).size(), 1u);
    EXPECT_GT(SdlHaptics::Pattern(HapticPreset::Warning).size(), 1u);
}

#endif

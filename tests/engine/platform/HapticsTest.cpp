/*
 * Checks that with no device installed, haptic presets go to a recorder that logs each one and
 * keeps it, with a time, in the order played.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/platform/HapticsRecorder.h"

using namespace engine;

TEST(Haptics, RecorderLogsEachPresetAndKeepsTheOrder) {
    Haptics::Install(nullptr);
    auto* recorder = dynamic_cast<HapticsRecorder*>(&Haptics::current());
    ASSERT_NE(recorder, nullptr) << "without a device the recorder stands in";

    Debug::Capture log;
    Haptics::PlayPreset(HapticPreset::SelectionTick);
    Haptics::PlayPreset(HapticPreset::Warning);
    Haptics::PlayPreset(HapticPreset::SoftImpact);
    Haptics::PlayPreset(HapticPreset::Success);
    EXPECT_EQ(recorder->played(),
              (std::vector<HapticPreset>{HapticPreset::SelectionTick, HapticPreset::Warning,
                                         HapticPreset::SoftImpact, HapticPreset::Success}));
    const std::vector<std::string> names = {"Haptics: selection tick at ", "Haptics: warning at ",
                                            "Haptics: soft impact at ", "Haptics: success at "};
    // This has to stop the test on a mismatch, because the loop below indexes the log by the
    // expected count and would run past the end of a shorter one.
    ASSERT_EQ(log.lines().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(log.lines()[i].starts_with(names[i])) << log.lines()[i];
    EXPECT_EQ(recorder->times().size(), 4u);
    recorder->Clear();
    EXPECT_TRUE(recorder->played().empty());
    Haptics::Install(nullptr);
}

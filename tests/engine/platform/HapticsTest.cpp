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
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Haptics: selection tick", "Haptics: warning",
                                                     "Haptics: soft impact", "Haptics: success"}));
    recorder->Clear();
    EXPECT_TRUE(recorder->played().empty());
    Haptics::Install(nullptr);
}

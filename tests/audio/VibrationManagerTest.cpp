/*
 * Checks that a vibration request reaches the haptics layer as the expected preset, and that it is
 * dropped while the setting in GameValues turns vibration off. A recorder is installed in place of
 * a device, so the tests flip the setting, call the manager and read back the list of presets
 * played. No frame is run, so each call has to act at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/VibrationManager.h"
#include "engine/core/Scene.h"
#include "engine/platform/HapticsRecorder.h"
#include "save/GameValues.h"

using engine::HapticPreset;

namespace {

struct VibrationFixture {
    engine::Scene scene;
    GameValues* values = nullptr;
    VibrationManager* vibration = nullptr;
    // Not owned: the recorder is handed to Haptics::Install, and this pointer is kept for reading
    // it.
    engine::HapticsRecorder* haptics = nullptr;

    VibrationFixture() {
        values = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        vibration = scene.CreateNode("AudioVibManagers")->AddComponent<VibrationManager>();
        auto recorder = std::make_unique<engine::HapticsRecorder>();
        // Taken before the move, which leaves the unique_ptr empty.
        haptics = recorder.get();
        engine::Haptics::Install(std::move(recorder));
    }
    // The installed recorder is shared beyond the fixture, so it is taken out again before the
    // next test.
    ~VibrationFixture() { engine::Haptics::Install(nullptr); }
};

}  // namespace

TEST(VibrationManager, EachCallPlaysItsPresetOnlyWhileVibrationIsOn) {
    VibrationFixture f;
    const struct {
        void (VibrationManager::*call)();
        HapticPreset preset;
    } calls[] = {{&VibrationManager::VibrateSoft, HapticPreset::SelectionTick},
                 {&VibrationManager::VibrateMedium, HapticPreset::SoftImpact},
                 {&VibrationManager::VibrateWarning, HapticPreset::Warning},
                 {&VibrationManager::VibrateSuccess, HapticPreset::Success}};
    for (const auto& c : calls) {
        // Starting from an empty list lets the comparison below prove exactly one preset, not just
        // that the right one is among them.
        f.haptics->Clear();
        f.values->vibrationDisabled = false;
        (f.vibration->*c.call)();
        EXPECT_EQ(f.haptics->played(), std::vector<HapticPreset>{c.preset});
        f.values->vibrationDisabled = true;
        (f.vibration->*c.call)();
        EXPECT_EQ(f.haptics->played().size(), 1u) << "nothing while vibration is off";
    }
}

TEST(VibrationManager, TheSettingIsReadAtEachCall) {
    VibrationFixture f;
    f.values->vibrationDisabled = true;
    f.vibration->VibrateSoft();
    f.values->vibrationDisabled = false;
    f.vibration->VibrateWarning();
    f.values->vibrationDisabled = true;
    f.vibration->VibrateSoft();
    f.values->vibrationDisabled = false;
    f.vibration->VibrateSuccess();
    EXPECT_EQ(f.haptics->played(),
              (std::vector<HapticPreset>{HapticPreset::Warning, HapticPreset::Success}));
}

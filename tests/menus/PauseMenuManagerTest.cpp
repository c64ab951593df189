/*
 * Runs the whole game to a standing level, then presses pause menu entries by handing their type
 * and button straight to the menu. One test follows the music and vibration switches from the live
 * settings through the mixer to the saved file; the other sends level requests while a restart is
 * under way. The fixture must run the game first, because the menus are looked up in the running
 * scene.
 */
#include <gtest/gtest.h>

#include "analytics/FirebaseRemoteConfigManager.h"
#include "audio/AudioManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "menus/GameMenuManager.h"
#include "menus/PauseMenuButton.h"
#include "menus/PauseMenuManager.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"
#include "support/GameScene.h"

using testing_support::GameScene;
using testing_support::TempDir;

namespace {

struct Fixture {
    // Declared before the game, which takes its path; the reverse order of destruction also ends
    // the game before the directory object.
    TempDir dir;
    GameScene g{dir.path()};
    GameMenuManager* menus = nullptr;
    PauseMenuManager* pause = nullptr;

    Fixture() {
        FirebaseRemoteConfigManager::instance->remoteConfigFetched = true;
        g.RunUntil(3.5);  // level 1 stands and the loading screen has lifted
        menus = g.On<GameMenuManager>("OverlayCanvas");
        pause = menus->pauseMenu();
    }
    engine::Node* Button(const char* name) const {
        return pause->node()->Find(std::string("PauseMenu/Contents/") + name);
    }
    // Passes null when the node or its button component is absent, so the menu itself decides what
    // such a press does.
    void Press(const char* type, const char* path) {
        engine::Node* n = Button(path);
        pause->PauseMenuPress(type, n ? n->GetComponent<PauseMenuButton>() : nullptr);
    }
    // The row at the path must exist, since it is dereferenced; a row without an "On" child counts
    // as off.
    bool On(const char* path) const {
        engine::Node* on = Button(path)->FindChild("On");
        return on && on->activeSelf();
    }
    std::size_t LevelsStanding() const {
        std::size_t n = 0;
        for (const auto& c : g.scene.FindRoot("Level")->children())
            n += c->name().starts_with("Level") ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(PauseMenuManager, SwitchesShowTheSavedSettingsAndMusicOffIsSilentAtOnce) {
    Fixture f;
    // Changed after loading but before the menu opens, so the switch has to read the setting on
    // opening.
    GameValues::instance->soundDisabled = true;
    f.menus->GameButtonPress("PauseMenu");
    ASSERT_TRUE(f.pause->isOpen());
    EXPECT_FALSE(f.On("ToggleButtons/Music"));
    EXPECT_TRUE(f.On("ToggleButtons/Vibration"));

    auto* audio = f.g.On<AudioManager>("AudioVibManagers");
    ASSERT_NE(audio, nullptr);
    const auto master = [&] {
        // Starts at a value other than the 0 dB expected first, so a lookup that writes nothing
        // cannot pass that check.
        float dB = 1.0f;
        audio->audioMixer->GetFloat(AudioManager::kMasterVolume, dB);
        return dB;
    };
    f.Press("Music", "ToggleButtons/Music");  // on again: the master fades back in
    EXPECT_TRUE(f.On("ToggleButtons/Music"));
    f.g.Frames(40);
    EXPECT_FLOAT_EQ(master(), 0.0f);
    f.Press("Music", "ToggleButtons/Music");
    // No frame runs between the press and this reading, so a fade down would fail here.
    EXPECT_FLOAT_EQ(master(), engine::AudioMixer::kMinDb);
    EXPECT_FALSE(f.On("ToggleButtons/Music"));
    // The save has to be finished before it is loaded back, or the check could read the earlier
    // state.
    LoadSaveGame::WaitForWrites();
    EXPECT_TRUE(LoadSaveGame::LoadGameData()->soundDisabled);

    engine::Debug::Capture log;
    f.Press("Vibration", "ToggleButtons/Vibration");
    EXPECT_FALSE(f.On("ToggleButtons/Vibration"));
    // Switching vibration off must not itself give a haptic tick.
    EXPECT_EQ(log.Count("Haptics:"), 0u);
    LoadSaveGame::WaitForWrites();
    EXPECT_TRUE(LoadSaveGame::LoadGameData()->vibrationDisabled);
    f.Press("Rate", "Rate");
    EXPECT_TRUE(f.pause->isOpen());
    f.Press("Unknown", "Rate");
    EXPECT_TRUE(f.pause->isOpen());
    f.Press("PauseMenuClose", "PauseMenuClose");
    EXPECT_FALSE(f.pause->isOpen());
}

TEST(PauseMenuManager, RestartTwiceInTwoFramesBuildsOneLevelOnce) {
    Fixture f;
    engine::Debug::Capture log;
    f.menus->GameButtonPress("PauseMenu");
    f.Press("Restart", "Restart");
    f.g.Frames(1);
    // A second press from a script or a fast thumb: the menu is shut, so straight to the flow.
    f.g.game->GoToNextLevel(false);
    f.g.Frames(1);
    // Comes two frames after the restart and with the other argument; both extra requests must be
    // refused, which gives the count of 2.
    f.g.game->GoToNextLevel(true);
    EXPECT_EQ(log.Count("a level change is already running; request ignored"), 2u);
    f.g.RunUntil(8.0);
    EXPECT_EQ(f.LevelsStanding(), 1u);
    EXPECT_EQ(f.g.game->levelNumber, 1);
    // Tiles from a second build would push this count above 3, even if just one level node were
    // left standing.
    EXPECT_EQ(f.g.game->walkableTiles.size(), 3u);
    EXPECT_FALSE(f.g.game->levelChangeRunning());
    // Once the change is over the next request is taken.
    f.g.game->GoToNextLevel(false);
    EXPECT_TRUE(f.g.game->levelChangeRunning());
}

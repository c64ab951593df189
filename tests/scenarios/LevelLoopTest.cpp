#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Application.h"
#include "save/LoadSaveGame.h"
#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using nlohmann::json;
using testing_support::HeadlessRun;
using testing_support::TempDir;

namespace {

// The street level played to the dance: five packages, so a plain reward of 50 coins. The
// level ends at about 21 s and its menu opens a second later; the plain-reward button has
// grown in 3.67 s after that.
const std::string kPlayTheStreet =
    "4.5 swipe right\n"
    "5.3 swipe up\n"
    "8.5 swipe up\n"
    "9.3 swipe left\n"
    "10.1 swipe up\n"
    "15.7 swipe up\n";

// Two copies of the street level in a row.
HeadlessRun PlayLoop(const TempDir& dir, double seconds, const std::string& script) {
    return HeadlessRun::Run(dir.path(),
                            "--levels '" PARCELHOP_SOURCE_DIR
                            "/tests/data/levels/loop' --seconds " +
                                std::to_string(seconds),
                            script);
}

std::size_t Count(const std::string& log, const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

std::int32_t SavedCoins(const TempDir& dir) {
    engine::Application::SetPersistentDataPath(dir.path().string());
    const auto saved = LoadSaveGame::LoadGameData();
    return saved ? saved->playerCoins : -1;
}

}  // namespace

TEST(LevelLoop, ThePlainRewardIsPaidOnceSavedAndTheNextLevelStartsBehindALiftedLoadingScreen) {
    TempDir dir;
    // Before the level ends: level 1 shows no way into the skins menu.
    const HeadlessRun first = PlayLoop(dir, 6.0, kPlayTheStreet);
    ASSERT_EQ(first.exitCode, 0) << first.log;
    EXPECT_EQ(first.state["menus"]["startMenu"]["bottomRightButtons"], false);

    // The second press, and a press of the other button, come during the coin flight.
    const HeadlessRun run = PlayLoop(dir, 34.0,
                                     kPlayTheStreet +
                                         "26.0 tap NoExtraCoinsButton\n"
                                         "26.3 tap NoExtraCoinsButton\n"
                                         "26.4 tap ExtraCoinsButton\n"
                                         "33.5 tap Skins\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const json& s = run.state;
    EXPECT_EQ(s["levelNumber"], 2);
    EXPECT_EQ(s["level"], "LevelDelivery");
    EXPECT_EQ(s["gameValues"]["playerCoins"], 50);
    EXPECT_EQ(s["gameValues"]["savedLevelNumber"], 2);
    EXPECT_EQ(SavedCoins(dir), 50);
    EXPECT_EQ(LoadSaveGame::LoadGameData()->savedLevelNumber, 2);
    const json& m = s["menus"];
    EXPECT_EQ(m["endLevel"], false);
    EXPECT_EQ(m["endLevelMenu"]["earnedText"], "+50");
    EXPECT_EQ(m["endLevelMenu"]["noExtraCoinsText"], "50");
    EXPECT_EQ(m["start"], true);
    EXPECT_EQ(m["startMenu"]["bottomRightButtons"], true);
    EXPECT_EQ(m["loading"], false);
    EXPECT_EQ(m["loadingScreen"]["activeTransition"], false);
    EXPECT_EQ(m["banner"]["coinText"], "50");
    EXPECT_EQ(m["banner"]["levelText"], "Level 2");
    EXPECT_EQ(m["banner"]["pause"], true);
    EXPECT_EQ(s["walkableTileCounts"].size(), 4u);
    EXPECT_FALSE(run.Logged("a level change is already running"));
    // From level 2 on the way into the skins menu is there, and a press on it is no swipe.
    EXPECT_EQ(m["skins"], true);
    EXPECT_EQ(m["skinsMenu"]["camera"], "SkinsCamera");
    EXPECT_EQ(m["start"], true);
}

TEST(LevelLoop, TheExtraRewardIsTheMultiplierOnTheButtonTimesTheBaseReward) {
    TempDir dir;
    const HeadlessRun run = PlayLoop(dir, 33.0, kPlayTheStreet + "23.3 tap ExtraCoinsButton\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const json& end = run.state["menus"]["endLevelMenu"];
    const int multiplier = end["multiplier"].get<int>();
    EXPECT_GE(multiplier, 2);
    EXPECT_LE(multiplier, 5);
    EXPECT_EQ(end["sliderActive"], false);  // frozen where the press found it
    EXPECT_EQ(end["extraCoinsText"], "+ " + std::to_string(50 * multiplier));
    EXPECT_EQ(end["rewardValue"], 50 * multiplier);
    EXPECT_EQ(run.state["levelNumber"], 2);
    EXPECT_EQ(SavedCoins(dir), 50 * multiplier);
}

TEST(LevelLoop, PauseSwitchesAreSavedAtOnceAndRestartRebuildsTheSameLevel) {
    TempDir dir;
    const HeadlessRun opened = PlayLoop(dir, 5.0, "4.5 tap Pause\n");
    ASSERT_EQ(opened.exitCode, 0) << opened.log;
    EXPECT_EQ(opened.state["menus"]["pause"], true);
    // The tap was no swipe: the start menu stands and the courier has not turned.
    EXPECT_EQ(opened.state["menus"]["start"], true);
    EXPECT_EQ(opened.state["player"]["moveDir"], json::parse("[0.0, 0.0, 0.0]"));

    const HeadlessRun run = PlayLoop(dir, 12.0,
                                     "4.5 tap Pause\n"
                                     "4.8 tap Music\n"
                                     "5.1 tap Vibration\n"
                                     "5.4 tap Rate\n"
                                     "5.7 tap Restart\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.state["gameValues"]["soundDisabled"], true);
    EXPECT_EQ(run.state["gameValues"]["vibrationDisabled"], true);
    engine::Application::SetPersistentDataPath(dir.path().string());
    const auto saved = LoadSaveGame::LoadGameData();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->soundDisabled);
    EXPECT_TRUE(saved->vibrationDisabled);
    EXPECT_EQ(saved->savedLevelNumber, 1);
    // The pause button and the music switch tick; once vibration is off nothing does.
    EXPECT_EQ(Count(run.log, "Haptics:"), 2u);
    EXPECT_TRUE(run.Logged("OpenURL: https://play.google.com/store/apps/details?id="));
    EXPECT_EQ(run.state["levelNumber"], 1);
    EXPECT_EQ(run.state["menus"]["pause"], false);
    EXPECT_EQ(run.state["menus"]["start"], true);
    EXPECT_EQ(run.state["menus"]["loading"], false);
    EXPECT_EQ(run.state["level"], "LevelDelivery");

    const HeadlessRun closed = PlayLoop(dir, 6.0, "4.5 tap Pause\n5.0 tap PauseMenuClose\n");
    EXPECT_EQ(closed.state["menus"]["pause"], false);
    const HeadlessRun escaped =
        PlayLoop(dir, 6.0, "4.5 key escape\n5.0 key escape\n5.5 key escape\n");
    EXPECT_EQ(escaped.state["menus"]["pause"], true);
    const HeadlessRun hidden = PlayLoop(dir, 3.0, "1.0 key escape\n");
    EXPECT_EQ(hidden.state["menus"]["pause"], false);  // nothing opens behind the loading screen
}

TEST(LevelLoop, ARestartDuringARideEndsItAndTheNewLevelPlaysFromColumnZero) {
    TempDir dir;
    // The S-bend ride runs from about 6.2 s to 8 s; the restart's level load comes at 7.3 s.
    const HeadlessRun run = PlayLoop(dir, 11.5,
                                     "4.5 swipe right\n"
                                     "5.3 swipe up\n"
                                     "6.25 key escape\n"
                                     "6.3 tap Restart\n"
                                     "10.5 swipe right\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const json& s = run.state;
    EXPECT_EQ(s["levelNumber"], 1);
    EXPECT_EQ(s["activeSection"], 0);
    EXPECT_EQ(s["walkableTileCounts"].size(), 4u);
    EXPECT_EQ(s["player"]["underPlayerControl"], true);
    EXPECT_EQ(s["player"]["position"][1], 0.0);
    EXPECT_EQ(s["player"]["position"][2], 0.0);
    EXPECT_GT(s["player"]["position"][0].get<float>(), 0.5f);  // the swipe moved him on the row
    EXPECT_EQ(s["camera"]["followAllPositions"], false);
    EXPECT_EQ(s["camera"]["camOffset"][0], 0.0);
    EXPECT_NEAR(s["camera"]["position"][0].get<float>(), 0.0f, 1e-3f);
}

TEST(LevelLoop, ThePauseButtonIsGoneFromTheRideIntoTheLastSection) {
    TempDir dir;
    const HeadlessRun run = PlayLoop(dir, 17.0, kPlayTheStreet + "16.8 key escape\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.state["menus"]["banner"]["pause"], false);
    EXPECT_EQ(run.state["menus"]["pause"], false);
}

TEST(LevelLoop, PastTheLastLevelTheMessageMenuStaysAndRateOpensTheStoreEachTime) {
    TempDir dir;
    const HeadlessRun run = HeadlessRun::Run(
        dir.path(), "--seconds 36 --levels '" PARCELHOP_SOURCE_DIR "/assets/levels/delivery'",
        kPlayTheStreet +
            "26.0 tap NoExtraCoinsButton\n"
            "34.0 tap Rate\n"
            "34.5 tap Rate\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const json& s = run.state;
    EXPECT_EQ(s["levelNumber"], 2);
    EXPECT_TRUE(s["walkableTileCounts"].empty());
    EXPECT_EQ(s["menus"]["message"], true);
    EXPECT_EQ(s["menus"]["messageMenuMessage"], 1);
    // Nothing behind the panel invites play: no swipe hint, no pause button or level bar.
    EXPECT_EQ(s["menus"]["start"], false);
    EXPECT_EQ(s["menus"]["banner"]["pause"], false);
    EXPECT_EQ(s["menus"]["banner"]["levelBar"], false);
    EXPECT_EQ(s["menus"]["banner"]["coinText"], "50");
    EXPECT_EQ(s["gameValues"]["playerCoins"], 50);
    EXPECT_EQ(Count(run.log, "OpenURL: https://"), 2u);
}

TEST(LevelLoop, TheGameStartsBehindTheFullLoadingScreen) {
    TempDir dir;
    const HeadlessRun run = PlayLoop(dir, 0.5, "");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.state["menus"]["loading"], true);
    const json& loading = run.state["menus"]["loadingScreen"];
    EXPECT_EQ(loading["imagesAlpha"], 1.0);
    EXPECT_EQ(loading["loadingAlpha"], 1.0);

    // A swipe on the covering picture is lost: the courier is not moved unseen.
    const HeadlessRun covered = PlayLoop(dir, 3.8, "3.0 swipe left\n");
    ASSERT_EQ(covered.exitCode, 0) << covered.log;
    EXPECT_EQ(covered.state["player"]["moveDir"], json::parse("[0.0, 0.0, 0.0]"));
    EXPECT_EQ(covered.state["menus"]["start"], true);
}

/*
 * Starts the built game as a child process on a fresh data folder and judges it by its exit code,
 * its output, the state JSON it writes and the save file it leaves. RunGame does the starting and
 * gathers the first three into a GameRun; the save is checked as raw bytes or through
 * LoadSaveGame. Starts share nothing but the folder, so two runs on one TempDir stand for a first
 * and a later launch. Tests that use LoadSaveGame in their own process first have to point
 * engine::Application at that folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"
#include "support/GameScene.h"

using testing_support::TempDir;

namespace {

// Reads in binary mode so that two saves can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// exitCode stays -1 unless a normal exit is seen, and state is a discarded JSON value when the run
// left no readable state file, so exitCode is asserted before state is trusted.
struct GameRun {
    int exitCode = -1;
    std::string log;
    nlohmann::json state;

    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
};

// Runs the real game headless with its data folder in `dir`.
GameRun RunGame(const std::filesystem::path& dir, const std::string& args,
                const std::string& prefix = "") {
    const auto out = dir / "stdout.txt";
    const auto state = dir / "state.json";
    // A second run in the same folder would otherwise be judged by the first one's state if it
    // stopped before writing its own.
    std::filesystem::remove(state);
    // The prefix is unquoted so it can be a whole command with its own arguments, while paths are
    // quoted against spaces. args follows the default --levels, which lets a test name another
    // folder. The redirection order matters: stderr joins stdout only after stdout points at the
    // file.
    const std::string cmd = prefix + "'" + PARCELHOP_BINARY + "' --headless --data-dir '" +
                            dir.string() + "' --state-out '" + state.string() +
                            "' --levels '" PARCELHOP_SOURCE_DIR "/tests/data/levels' " + args +
                            " > '" + out.string() + "' 2>&1";
    GameRun run;
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code; on Linux an exit with 2 arrives as
    // 512, and WEXITSTATUS turns it back into 2.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = Slurp(out);
    const std::string text = Slurp(state);
    // The false switches exceptions off, so a run that is refused and writes no state still
    // returns its exit code and log.
    run.state = nlohmann::json::parse(text, nullptr, false);
    return run;
}

}  // namespace

// The two runs stand on either side of the wait: at 1.9 s the loading menu is still up and there
// is no level, at 3 s level 1 is built.
TEST(HeadlessGame, AFirstStartSavesANewInstallAndBuildsLevelOneAfterTheRemoteWait) {
    TempDir dir;
    const GameRun early = RunGame(dir.path(), "--seconds 1.9");
    ASSERT_EQ(early.exitCode, 0) << early.log;
    EXPECT_TRUE(early.Logged("Saved game: NewInstall"));
    EXPECT_FALSE(early.Logged("Remote Config: start level loading"));
    EXPECT_TRUE(early.state["level"].is_null());
    EXPECT_TRUE(early.state["menus"]["loading"].get<bool>());
    // The early run has already saved, so without this the next start would load that save and not
    // count as a new install.
    std::filesystem::remove(dir.path() / "Parcelhop.save");

    const GameRun run = RunGame(dir.path(), "--seconds 3");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(run.Logged("Saved game: NewInstall"));
    EXPECT_TRUE(run.Logged("Remote Config: start level loading without fetch"));
    EXPECT_TRUE(run.Logged("Level 1 Sec 1 started"));
    const auto& s = run.state;
    EXPECT_EQ(s["level"], "Level1");
    EXPECT_EQ(s["levelNumber"], 1);
    EXPECT_EQ(s["activeSection"], 0);
    // The last entry is the end piece: its street (18 tiles), the level's own street tile and
    // the coaster piece's two end tiles.
    EXPECT_EQ(s["walkableTileCounts"], nlohmann::json::parse("[9, 5, 21]"));
    EXPECT_EQ(s["player"]["color"], 4);  // the level's starting colour, yellow
    EXPECT_EQ(s["player"]["position"], nlohmann::json::parse("[0, 0, 0]"));
    EXPECT_EQ(s["player"]["underPlayerControl"], true);
    EXPECT_EQ(s["player"]["animatorState"], "Idle");
    EXPECT_EQ(s["menus"]["start"], true);
    EXPECT_EQ(s["menus"]["message"], false);
    EXPECT_EQ(s["gameValues"]["savedLevelNumber"], 1);
    // Level and section read as digits: level 1, section 1 gives 11, and the start of level 2
    // gives 21 in the tests below.
    EXPECT_EQ(s["gameValues"]["levSecProgress"], 11);
    EXPECT_EQ(s["gameValues"]["startingAppRev"], engine::Application::version());
    for (const char* key :
         {"time", "levelNumber", "activeSection", "player", "gameValues", "menus"})
        EXPECT_TRUE(s.contains(key)) << key;
    for (const char* key : {"position", "color", "underPlayerControl", "animatorState",
                            "packagesHeld", "packagesDelivered"})
        EXPECT_TRUE(s["player"].contains(key)) << key;
    // The exact count makes this fail when a value is added or dropped; the next test spells out
    // all eleven.
    EXPECT_EQ(s["gameValues"].size(), 11u);
    for (const char* key : {"start", "endLevel", "pause", "skins", "message", "loading"})
        EXPECT_TRUE(s["menus"].contains(key)) << key;

    engine::Application::SetPersistentDataPath(dir.path().string());
    const auto saved = LoadSaveGame::LoadGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->savedLevelNumber, 1);
    EXPECT_EQ(saved->startingAppRev, engine::Application::version());
}

TEST(HeadlessGame, ASecondStartLoadsEveryFieldAsSaved) {
    TempDir dir;
    engine::Application::SetPersistentDataPath(dir.path().string());
    {
        // The save is made with the game's own code in this process. WaitForWrites has to come
        // before the bytes are read and the child starts, or either could meet an unfinished file.
        engine::Scene scene;
        auto* v = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        v->soundDisabled = true;
        v->vibrationDisabled = true;
        v->noShowAds = true;
        v->startingAppRev = "0.9.1";
        v->savedLevelNumber = 2;
        v->levSecProgress = 21;  // level 2's start has been reported: nothing is saved again
        v->playerCoins = 345;
        v->tutorialEventSent = true;
        v->playerHat = PlayerHats::crown01;
        v->earnedPlayerHats = {PlayerHats::top, PlayerHats::crown01};
        LoadSaveGame::SaveGameData(*v);
        LoadSaveGame::WaitForWrites();
    }
    const std::string before = Slurp(dir.path() / "Parcelhop.save");

    const GameRun run = RunGame(dir.path(), "--seconds 3");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(run.Logged("Saved game: SaveGameLoaded"));
    EXPECT_FALSE(run.Logged("Sec 1 started"));
    EXPECT_EQ(run.state["level"], "Level2");
    // The whole object is compared, so a field lost or reset on loading shows up. Hats are stored
    // as numbers: 1 is top and 6 is crown01.
    EXPECT_EQ(run.state["gameValues"], nlohmann::json::parse(R"({
        "gameDataRevision": 0, "soundDisabled": true, "vibrationDisabled": true, "noShowAds": true,
        "startingAppRev": "0.9.1", "savedLevelNumber": 2, "levSecProgress": 21,
        "playerCoins": 345, "tutorialEventSent": true, "playerHat": 6, "earnedPlayerHats": [1, 6]})"));
    EXPECT_EQ(Slurp(dir.path() / "Parcelhop.save"), before);
}

TEST(HeadlessGame, ALevelPastTheLastSlotShowsTheRateMessageAndLeavesTheSaveAlone) {
    TempDir dir;
    // Two frames are enough for a new install to write its save, which the end of the test loads
    // and dereferences.
    ASSERT_EQ(RunGame(dir.path(), "--frames 2").exitCode, 0);
    const GameRun run = RunGame(dir.path(), "--seconds 3 --start-level 17");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.state["levelNumber"], 17);
    EXPECT_TRUE(run.state["level"].is_null());
    EXPECT_TRUE(run.state["walkableTileCounts"].empty());
    EXPECT_EQ(run.state["menus"]["message"], true);
    EXPECT_EQ(run.state["menus"]["messageMenuMessage"], 1);
    EXPECT_EQ(run.state["gameValues"]["savedLevelNumber"], 1);
    EXPECT_FALSE(run.Logged("Level 17 Sec 1 started"));  // no such level, so no start
    engine::Application::SetPersistentDataPath(dir.path().string());
    EXPECT_EQ(LoadSaveGame::LoadGameData()->savedLevelNumber, 1);
}

// Covers both cases: with no save, none is created; with one, its bytes stay the same although
// progress in memory moves to 21.
TEST(HeadlessGame, AStartAtAChosenLevelChangesNothingOnDisk) {
    TempDir dir;
    GameRun run = RunGame(dir.path(), "--seconds 3 --start-level 2");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.state["level"], "Level2");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Parcelhop.save"));

    ASSERT_EQ(RunGame(dir.path(), "--frames 2").exitCode, 0);
    const std::string before = Slurp(dir.path() / "Parcelhop.save");
    run = RunGame(dir.path(), "--seconds 3 --start-level 2");
    EXPECT_TRUE(run.Logged("Level 2 Sec 1 started"));
    EXPECT_EQ(run.state["gameValues"]["levSecProgress"], 21);  // in memory only
    EXPECT_EQ(Slurp(dir.path() / "Parcelhop.save"), before);
}

TEST(HeadlessGame, BadPathsAndScriptsAreRefusedWithExitTwo) {
    TempDir dir;
    // Both times parse as numbers but are no usable moment: one is infinite, the other finite yet
    // far too large.
    std::ofstream(dir.path() / "forever.txt") << "inf swipe up\n";
    std::ofstream(dir.path() / "far.txt") << "1e308 swipe up\n";
    // The opening quote is closed by each entry below, so an entry that adds only the closing
    // quote names the folder itself, where --input wants a file.
    const std::string d = "'" + dir.path().string() + "/";
    for (const std::string& args :
         {"--input " + d + "'", "--input " + d + "forever.txt'", "--input " + d + "far.txt'",
          "--input " + d + "missing.txt'", "--levels " + d + "no-such-folder'",
          "--levels " + d + "'", "--screenshot " + d + "shot.png'"}) {
        SCOPED_TRACE(args);
        const GameRun run = RunGame(dir.path(), args + " --seconds 1");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.Logged("parcelhop: ")) << run.log;
        // The refusal has to come before the game sets up a new install, so no save may appear.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "Parcelhop.save"));
    }
}

// Run as a user without rights to the save where the tests run as root (CI), since root reads
// any file whatever its mode.
TEST(HeadlessGame, ASaveWithoutReadRightsKeepsItsProgressForTheNextStart) {
    TempDir dir;
    // The child may run as another user and still has to create its state file in this folder.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    {
        engine::Application::SetPersistentDataPath(dir.path().string());
        engine::Scene scene;
        auto* v = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        v->savedLevelNumber = 2;
        v->levSecProgress = 21;
        v->playerCoins = 345;
        LoadSaveGame::SaveGameData(*v);
        LoadSaveGame::WaitForWrites();
    }
    const auto save = dir.path() / "Parcelhop.save";
    const std::string before = Slurp(save);
    std::filesystem::permissions(save, std::filesystem::perms::none);
    // An ordinary user is already stopped by the empty mode, so only root needs to switch to
    // another user id.
    const std::string asUser =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const GameRun locked = RunGame(dir.path(), "--seconds 3", asUser);
    ASSERT_EQ(locked.exitCode, 0) << locked.log;
    EXPECT_TRUE(locked.Logged("Save file cannot be read")) << locked.log;
    EXPECT_TRUE(locked.Logged("Player notice: Your saved game could not be opened")) << locked.log;
    // Rights come back before the comparison, since Slurp would otherwise give an empty string to
    // an ordinary user. The folder was writable during the locked run, so equal bytes show that
    // the save was not replaced either.
    std::filesystem::permissions(
        save, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Slurp(save), before);

    const GameRun restored = RunGame(dir.path(), "--seconds 3");
    ASSERT_EQ(restored.exitCode, 0) << restored.log;
    EXPECT_EQ(restored.state["gameValues"]["savedLevelNumber"], 2);
    EXPECT_EQ(restored.state["gameValues"]["playerCoins"], 345);
}

TEST(HeadlessGame, LevelsComeFromTheGivenFolder) {
    TempDir dir;
    const auto levels = dir.path() / "levels";
    // parentReferenceID counts records from 1: the section points at record 1, the level, and the
    // tile at record 2, the section.
    std::filesystem::create_directories(levels);
    std::ofstream(levels / "only.json") << R"({"levelNum": 1, "levelObjectList": [
        {"levelObjectType": 11, "name": "LevelOnly", "playerColor": 3},
        {"levelObjectType": 8, "parentReferenceID": 1, "name": "Section"},
        {"levelObjectType": 1, "parentReferenceID": 2, "name": "T", "tagName": "WalkableCube"}]})";
    std::ofstream(levels / "broken.json") << R"({"levelObjectList": [{"levelObjectType": 99}]})";
    // Slots follow the list order, so level 1 is only.json and --start-level 2 reaches
    // broken.json.
    std::ofstream(levels / "orders.json")
        << R"({"loadGameLevels0": ["only.json", "broken.json"], "loadGameLevels1": []})";

    // This --levels comes after the one RunGame always passes, and the later one wins.
    GameRun run = RunGame(dir.path(), "--seconds 2.5 --levels '" + levels.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.state["level"], "LevelOnly");
    EXPECT_EQ(run.state["player"]["color"], 3);
    // An asset is read when its level is played, so a broken one costs the run nothing.
    EXPECT_FALSE(run.Logged("broken.json"));

    // An asset that fails to load ends in the message menu with a normal exit, not in a failed
    // run.
    run = RunGame(dir.path(), "--seconds 2.5 --start-level 2 --levels '" + levels.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Logged("Level asset 'broken.json', record 1"));
    EXPECT_EQ(run.state["menus"]["message"], true);
}

TEST(HeadlessGame, HelpListsTheOptions) {
    TempDir dir;
    const auto out = dir.path() / "help.txt";
    // Built by hand because RunGame would add its own options, and --help is to be tried alone.
    const std::string cmd =
        std::string("'") + PARCELHOP_BINARY + "' --help > '" + out.string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string help = Slurp(out);
    for (const char* option :
         {"--headless", "--dt", "--data-dir", "--seconds", "--frames", "--input", "--state-out",
          "--levels", "--start-level", "--remote-config", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

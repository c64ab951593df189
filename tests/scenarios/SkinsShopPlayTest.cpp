/*
 * Plays the built game headless through a purchase in the skins shop and checks what it leaves
 * behind. Each scenario writes a save into a temporary folder, runs the game as a separate process
 * with a timed input script, and compares the JSON snapshot with what is expected. A run ends at a
 * chosen second, so one script cut off at different times shows the shop during the roll and after
 * closing. The save file carries state from run to run, so it is rewritten where a run must start
 * afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"
#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using nlohmann::json;
using testing_support::HeadlessRun;
using testing_support::TempDir;

namespace {

// Uses the game's own save code on a throwaway scene, so the file has the format the game loads.
// The data path is set for the whole process and must name the folder before the save starts.
void WriteSave(const TempDir& dir, std::int32_t coins) {
    engine::Application::SetPersistentDataPath(dir.path().string());
    engine::Scene scene;
    auto* v = scene.CreateNode("GameValues")->AddComponent<GameValues>();
    v->savedLevelNumber = 2;
    v->levSecProgress = 21;
    v->tutorialEventSent = true;
    v->playerCoins = coins;
    LoadSaveGame::SaveGameData(*v);
    LoadSaveGame::WaitForWrites();  // the save is written on a worker; the run reads the file
}

HeadlessRun Play(const TempDir& dir, double seconds, const std::string& script) {
    // The levels folder is in quotes because HeadlessRun passes this string to a shell. An empty
    // script adds no input option, so the game runs untouched.
    return HeadlessRun::Run(dir.path(),
                            "--levels '" PARCELHOP_SOURCE_DIR "/tests/data/levels' --seconds " +
                                std::to_string(seconds),
                            script);
}

// After the loading screen has gone (about 5 s into a run).
const char* kBuyAndClose =
    "6.0 tap Skins\n"
    "6.5 tap headphonesRedBlack\n"
    "8.5 tap Close\n";

}  // namespace

TEST(SkinsShopPlay, AHundredCoinsBuyTheHeadphonesForBothCouriersAndCloseGivesTheBoardBack) {
    TempDir dir;
    WriteSave(dir, 100);
    // With no input, 5.5 s is just long enough for the loading screen to lift and show the board
    // at rest.
    const HeadlessRun before = Play(dir, 5.5, "");
    ASSERT_EQ(before.exitCode, 0) << before.log;
    EXPECT_EQ(before.state["level"], "Level2");
    EXPECT_EQ(before.state["menus"]["startMenu"]["bottomRightButtons"], true);
    EXPECT_EQ(before.state["menus"]["skinsMenu"], json::parse(R"({
        "open": false, "camera": "Main Camera", "coinLabel": "100"})"));

    // Half-way through the roll the shop is open on the showroom.
    WriteSave(dir, 100);
    // Stops 0.77 s after the tap on the headphones at 6.5 s and well before Close at 8.5 s.
    const HeadlessRun mid = Play(dir, 7.27, kBuyAndClose);
    ASSERT_EQ(mid.exitCode, 0) << mid.log;
    EXPECT_EQ(mid.state["menus"]["skins"], true);
    EXPECT_EQ(mid.state["menus"]["skinsMenu"]["open"], true);
    EXPECT_EQ(mid.state["menus"]["skinsMenu"]["camera"], "SkinsCamera");
    EXPECT_EQ(mid.state["menus"]["banner"]["coinsInFront"], true);
    // The label is still counting down from 100 although playerCoins is already 0. Half-way it
    // should read about 50, and the range allows 5 either way.
    const int shown = std::stoi(mid.state["menus"]["skinsMenu"]["coinLabel"].get<std::string>());
    EXPECT_GE(shown, 45);
    EXPECT_LE(shown, 55);
    EXPECT_EQ(mid.state["gameValues"]["playerCoins"], 0);

    // The run above already took the coins, so the save goes back to 100 before the script is
    // played from its start.
    WriteSave(dir, 100);
    const HeadlessRun run = Play(dir, 9.0, kBuyAndClose);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.state["menus"]["skinsMenu"], json::parse(R"({
        "open": false, "camera": "Main Camera", "coinLabel": "0"})"));
    EXPECT_EQ(run.state["hats"], json::parse(R"({
        "worn": {"Player": "headphonesRedBlack", "CourierModel": "headphonesRedBlack"},
        "owned": ["headphonesRedBlack"]})"));
    const json& banner = run.state["menus"]["banner"];
    EXPECT_EQ(banner["coins"], true);
    EXPECT_EQ(banner["coinsInFront"], false);
    EXPECT_EQ(banner["levelBar"], true);
    EXPECT_EQ(banner["pause"], true);
    EXPECT_EQ(run.state["gameValues"]["playerCoins"], 0);
    EXPECT_EQ(run.state["gameValues"]["playerHat"], 3);
    EXPECT_EQ(run.state["gameValues"]["earnedPlayerHats"], json::array({3}));
    engine::Application::SetPersistentDataPath(dir.path().string());
    const auto saved = LoadSaveGame::LoadGameData();
    // Stops here when no save could be loaded, since the lines below dereference the result.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->playerCoins, 0);
    EXPECT_EQ(saved->playerHat, PlayerHats::headphonesRedBlack);
    EXPECT_EQ(saved->earnedPlayerHats, std::vector<PlayerHats>{PlayerHats::headphonesRedBlack});

    // The next start wears it from the save.
    const HeadlessRun again = Play(dir, 3.0, "");
    ASSERT_EQ(again.exitCode, 0) << again.log;
    EXPECT_EQ(again.state["hats"]["worn"]["Player"], "headphonesRedBlack");
    EXPECT_EQ(again.state["hats"]["worn"]["CourierModel"], "headphonesRedBlack");
}

TEST(SkinsShopPlay, NinetyNineCoinsAreRefusedAndNothingIsSaved) {
    TempDir dir;
    WriteSave(dir, 99);
    ASSERT_EQ(Play(dir, 0.5, "").exitCode, 0);  // the level start saves its own progress once
    // Read after the first run, so the comparison at the end sees only what the shop run writes.
    const std::string before = HeadlessRun::Slurp(dir.path() / "Parcelhop.save");
    // A swipe over the open shop moves nobody, nor does the arrow key that stands for it.
    const HeadlessRun run =
        Play(dir, 9.0, std::string(kBuyAndClose) + "7.5 swipe up\n7.9 key up\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // Coins that stay at 99 would also result from a tap that missed, so the log must show the
    // soft impact as well.
    EXPECT_TRUE(run.Logged("Haptics: soft impact"));
    // Both moves, at 7.5 s and 7.9 s, fall between the tap that opens the shop and Close at 8.5 s.
    EXPECT_EQ(run.state["player"]["position"], json::array({0.0, 0.0, 0.0}));
    EXPECT_EQ(run.state["hats"], json::parse(R"({
        "worn": {"Player": null, "CourierModel": null}, "owned": []})"));
    EXPECT_EQ(run.state["menus"]["skinsMenu"]["coinLabel"], "99");
    EXPECT_EQ(run.state["gameValues"]["playerCoins"], 99);
    EXPECT_EQ(run.state["gameValues"]["playerHat"], 0);
    EXPECT_EQ(HeadlessRun::Slurp(dir.path() / "Parcelhop.save"), before);
}

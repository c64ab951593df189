#include <gtest/gtest.h>

#include <string>

#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using nlohmann::json;
using testing_support::HeadlessRun;
using testing_support::TempDir;

namespace {

// The board test levels: 1 a row with three packages, 2 a red paint can before a red gate,
// 3 a purple gate for a blue courier, 4 a switch that moves a row beside the path and one that
// turns a piece, 5 every object together.
// Swipes begin at 4.5 s: the loading screen holds every touch until it starts to lift at 4 s.
HeadlessRun Play(const TempDir& dir, int level, double seconds, const std::string& script) {
    return HeadlessRun::Run(dir.path(),
                            "--levels '" PARCELHOP_SOURCE_DIR
                            "/assets/levels/board' --start-level " +
                                std::to_string(level) + " --seconds " + std::to_string(seconds),
                            script);
}

json Vec(float x, float y, float z) {
    return json::array({x, y, z});
}

}  // namespace

TEST(BoardPlay, ASwipeIntoAGapOnlyTurnsThenAWalkPicksUpAndStacksEveryPackage) {
    TempDir dir;
    const HeadlessRun turned = Play(dir, 1, 5, "4.5 swipe left\n");
    ASSERT_EQ(turned.exitCode, 0) << turned.log;
    const json& p0 = turned.state["player"];
    EXPECT_EQ(p0["position"], Vec(0, 0, 0));
    EXPECT_EQ(p0["moveDir"], Vec(-1, 0, 0));
    EXPECT_EQ(p0["animatorState"], "Idle");
    EXPECT_EQ(turned.state["menus"]["start"], false);  // the swipe still counts as play

    const HeadlessRun run = Play(dir, 1, 7.5, "4.5 swipe left\n5.0 swipe up\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const json& p = run.state["player"];
    EXPECT_EQ(p["position"], Vec(0, 0, 5));  // exactly on the last tile of the row
    EXPECT_EQ(p["animatorState"], "Idle");
    EXPECT_EQ(p["packagesHeld"], 3);
    EXPECT_EQ(p["packageHeights"], json::parse("[0.0, 0.25, 0.5]"));
    for (const char* name : {"Package1", "Package2", "Package3"})
        EXPECT_EQ(run.state["board"]["packages"][name]["pickedUp"], true) << name;
}

TEST(BoardPlay, APaintCanRecoloursTheCourierAndEveryPackageAndTheGateOfHisColourOpensAndShuts) {
    TempDir dir;
    // Just past the gate: the wings stand open away from him.
    const HeadlessRun passing = Play(dir, 2, 5.25, "4.5 swipe up\n");
    ASSERT_EQ(passing.exitCode, 0) << passing.log;
    EXPECT_GT(passing.state["player"]["position"][2].get<float>(), 3.0f);
    const json& open = passing.state["board"]["gates"]["Gate"];
    EXPECT_LT(open[0].get<float>(), -90.0f);  // "GateDoor1" towards -110
    EXPECT_GT(open[1].get<float>(), -90.0f);  // "GateDoor2" towards -70
    EXPECT_LT(open[1].get<float>(), -60.0f);
    // The package ahead already wears red on the board.
    EXPECT_EQ(passing.state["board"]["packages"]["PackageAhead"]["color"], 2);
    EXPECT_EQ(passing.state["board"]["packages"]["PackageAhead"]["pickedUp"], false);
    EXPECT_TRUE(passing.Logged("Haptics: selection tick"));  // the can's soft haptic

    const HeadlessRun run = Play(dir, 2, 7.5, "4.5 swipe up\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const json& p = run.state["player"];
    EXPECT_EQ(p["color"], 2);
    EXPECT_EQ(p["position"], Vec(0, 0, 5));
    EXPECT_EQ(p["packagesHeld"], 2);
    EXPECT_EQ(run.state["board"]["gates"]["Gate"], json::parse("[0.0, 180.0]"));
    for (const char* name : {"Package", "PackageAhead"})
        EXPECT_EQ(run.state["board"]["packages"][name]["color"], 2) << name;
    EXPECT_FALSE(run.Logged("Haptics: warning"));
}

TEST(BoardPlay, AGateOfAnotherColourHopsTheCourierBackToTheTileBeforeIt) {
    TempDir dir;
    const HeadlessRun run = Play(dir, 3, 6.5, "4.5 swipe up\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const json& p = run.state["player"];
    EXPECT_EQ(p["position"], Vec(0, 0, 1));
    EXPECT_EQ(p["animatorState"], "Idle");
    EXPECT_EQ(p["color"], 1);
    EXPECT_EQ(p["underPlayerControl"], true);
    EXPECT_TRUE(run.Logged("Haptics: warning"));
    EXPECT_EQ(run.state["board"]["gates"]["Gate"], json::parse("[0.0, 180.0]"));
}

TEST(BoardPlay, SwitchesMoveARowAndTurnAPieceSoThatTheNextSwipesWalkOverThem) {
    TempDir dir;
    // Without a press the row is not there: a swipe right goes nowhere.
    const HeadlessRun refused = Play(dir, 4, 5.5, "4.5 swipe right\n");
    ASSERT_EQ(refused.exitCode, 0) << refused.log;
    EXPECT_EQ(refused.state["player"]["position"], Vec(0, 0, 0));

    const HeadlessRun run = Play(dir, 4, 8.5, "4.5 swipe up\n5.5 swipe right\n6.5 swipe up\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(run.Logged("Haptics: soft impact"));  // the switch's medium haptic
    EXPECT_EQ(run.state["player"]["position"], Vec(3, 0, 4));
    EXPECT_EQ(run.state["player"]["animatorState"], "Idle");
}

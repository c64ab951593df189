#include <gtest/gtest.h>

#include <string>

#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using nlohmann::json;
using testing_support::HeadlessRun;
using testing_support::TempDir;

namespace {

// Board level 1: a row of tiles up from the start and a gap on either side. A swipe up walks
// to (0, 0, 5); a swipe to the side only turns the courier. Touches count from 4.5 s, once the
// loading screen has lifted.
HeadlessRun Play(const TempDir& dir, const std::string& script, double seconds = 7.5) {
    return HeadlessRun::Run(dir.path(),
                            "--levels '" PARCELHOP_SOURCE_DIR
                            "/assets/levels/board' --start-level 1 --seconds " +
                                std::to_string(seconds),
                            script);
}

json Vec(float x, float y, float z) {
    return json::array({x, y, z});
}

struct Outcome {
    const char* script;
    json position;
    json moveDir;
};

void Expect(const TempDir& dir, const Outcome& c) {
    const HeadlessRun run = Play(dir, c.script);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.state["player"]["position"], c.position) << c.script;
    EXPECT_EQ(run.state["player"]["moveDir"], c.moveDir) << c.script;
}

}  // namespace

// The swipe threshold is 8 dp, 8 pixels at the headless screen's 160 dpi: a press must move
// further than that, and the direction is the larger of the two axes (a tie goes vertical).
TEST(TouchPlay, ASwipeCountsPastTheThresholdAlongItsLargerAxis) {
    TempDir dir;
    const json still = Vec(0, 0, 0), walked = Vec(0, 0, 5);
    const Outcome cases[] = {
        {"4.5 swipe up length 7 frames 1\n", still, Vec(0, 0, 0)},
        {"4.5 swipe up length 8 frames 1\n", still, Vec(0, 0, 0)},
        {"4.5 swipe up length 9 frames 1\n", walked, Vec(0, 0, 1)},
        // A slow press that creeps past the threshold over many frames still counts.
        {"4.5 swipe up length 30 frames 60\n", walked, Vec(0, 0, 1)},
        {"4.5 swipe 40,100\n", walked, Vec(0, 0, 1)},
        {"4.5 swipe 120,120 frames 1\n", walked, Vec(0, 0, 1)},  // an exact tie
        {"4.5 swipe 100,40\n", still, Vec(1, 0, 0)},
        {"4.5 swipe down-left length 5\n4.7 swipe -100,-60\n", still, Vec(-1, 0, 0)},
        // The mouse drags as a finger does.
        {"4.5 drag mouse 270 480 280 600 frames 4\n", walked, Vec(0, 0, 1)},
    };
    for (const Outcome& c : cases)
        Expect(dir, c);
}

// Only the first finger down steers, once per press; a second finger neither steers nor
// turns into a swipe of its own when the first lifts.
TEST(TouchPlay, ASecondFingerNeitherSteersNorInheritsTheFirstFingersPress) {
    TempDir dir;
    const json still = Vec(0, 0, 0), walked = Vec(0, 0, 5);
    const Outcome cases[] = {
        // The first finger rests; the second drags far up.
        {"4.5 touch 0 down 270 300\n4.6 drag 1 270 480 270 800\n5.5 touch 0 up\n", still,
         Vec(0, 0, 0)},
        // The first lifts while the second rests far from where the first came down, then the
        // second moves on.
        {"4.5 touch 0 down 100 100\n4.55 touch 1 down 270 700\n4.6 touch 0 up\n"
         "4.7 touch 1 move 270 900\n4.8 touch 1 up\n",
         still, Vec(0, 0, 0)},
        // The first finger swipes while a second one rests: it steers as ever.
        {"4.5 touch 0 down 270 480\n4.55 touch 1 down 100 100\n4.6 touch 0 move 270 600\n"
         "4.7 touch 0 up\n4.8 touch 1 up\n",
         walked, Vec(0, 0, 1)},
        // One press, one swipe: up then, without lifting, right.
        {"4.5 touch 0 down 270 480\n4.55 touch 0 move 270 600\n4.6 touch 0 move 500 600\n"
         "4.7 touch 0 up\n",
         walked, Vec(0, 0, 1)},
    };
    for (const Outcome& c : cases)
        Expect(dir, c);
}

// A press that comes down on a button belongs to the button: dragged off it, it neither
// steers the courier nor presses the button; a plain tap on it does.
TEST(TouchPlay, APressThatStartsOverAButtonNeverSteersAndPressesOnlyWhenReleasedOnIt) {
    TempDir dir;
    const HeadlessRun dragged = Play(dir, "4.5 swipe down from Pause length 300\n");
    ASSERT_EQ(dragged.exitCode, 0) << dragged.log;
    EXPECT_EQ(dragged.state["player"]["position"], Vec(0, 0, 0));
    EXPECT_EQ(dragged.state["player"]["moveDir"], Vec(0, 0, 0));
    EXPECT_EQ(dragged.state["menus"]["pause"], false);

    const HeadlessRun tapped = Play(dir, "4.5 swipe up\n5.0 tap Pause\n");
    ASSERT_EQ(tapped.exitCode, 0) << tapped.log;
    EXPECT_EQ(tapped.state["menus"]["pause"], true);
}

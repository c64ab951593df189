/*
 * Feeds short timed text scripts to the input player and reads back what a game would see through
 * Input: touches, keys and the mouse button. Parse turns the text into events sorted by time or
 * reports an error. Feed, called once a frame with the time, the screen size and a name resolver,
 * puts what is due into the global Input state. Play wraps that loop for the later tests and
 * writes each frame as a string, so a whole gesture is compared at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/headless/InputScript.h"
#include "engine/core/Debug.h"

using namespace engine;

TEST(InputScript, RejectsMalformedLinesWithTheirNumber) {
    // The last entry is well formed as a number, but 1e39 is above the largest float, about
    // 3.4e38, so a range check has to refuse it.
    for (const char* bad :
         {"1.0 swipe sideways", "x swipe up", "1.0 jump", "-1 key up", "2 tap", "1 swipe 0,0",
          "1 swipe up length -5", "1 swipe up frames 0", "1 swipe up frames 2.5",
          "1 swipe up from 10", "1 swipe up sideways", "1 touch 10 down 5 5", "1 touch 0 press 5 5",
          "1 touch 0 down", "1 touch 0 move 1 2 3", "1 drag mouse 1 2", "1 drag 0 1 2 3 4 frames",
          "1 swipe 1e39,0"}) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string("# header\n") + bad, &error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(InputScript, SwipeIsATouchFromTheCentreMoving120PixelsOverThreeFrames) {
    std::string error;
    auto script = InputScript::Parse("0.5 swipe left  # comment\n\n0.0 key escape\n", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events().size(), 2u);
    EXPECT_EQ(script->events()[0].action, "key");  // sorted by time
    EXPECT_DOUBLE_EQ(script->endTime(), 0.5);

    const glm::vec2 screen(540, 960);
    script->Feed(0.0, screen, {});
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_EQ(Input::touchCount(), 0);
    // Starts a new frame so that the Escape press, which lasts one frame, is over before the
    // swipe.
    Input::BeginFrame();

    std::vector<Touch> seen;
    // The time stays at 0.5 throughout: a swipe under way advances one step per Feed, not by the
    // clock. Six feeds give Began, three Moved and Ended, then a frame without a touch, hence five
    // seen.
    for (int frame = 0; frame < 6; ++frame) {
        script->Feed(0.5, screen, {});
        if (Input::touchCount() > 0) seen.push_back(Input::GetTouch(0));
    }
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].position, glm::vec2(270, 480));
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    // The third move has covered the full 120 pixels, 270 - 120 = 150, and the end repeats that
    // point.
    EXPECT_EQ(seen[3].position, glm::vec2(150, 480));
    EXPECT_EQ(seen[4].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[4].position, glm::vec2(150, 480));
}

TEST(InputScript, TapPressesAtTheResolvedPointForOneFrame) {
    // Both taps are due at once, but the resolver knows only Pause. The other is dropped when
    // played, not when parsed, so a single touch appears.
    auto script = InputScript::Parse("0 tap Pause\n0 tap Missing\n", nullptr);
    ASSERT_TRUE(script);
    auto resolve = [](const std::string& name) -> std::optional<glm::vec2> {
        if (name == "Pause") return glm::vec2(500, 900);
        return std::nullopt;
    };
    script->Feed(0.0, {540, 960}, resolve);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(500, 900));
    script->Feed(0.1, {540, 960}, resolve);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    script->Feed(0.2, {540, 960}, resolve);
    EXPECT_EQ(Input::touchCount(), 0);
}

namespace {

// The touches of each frame fed, as "id:phase@x,y" joined by spaces, and the mouse.
std::vector<std::string> Play(InputScript& script, int frames, double dt = 1.0 / 60.0) {
    std::vector<std::string> out;
    auto resolve = [](const std::string& name) -> std::optional<glm::vec2> {
        if (name == "Pause") return glm::vec2(500, 900);
        return std::nullopt;
    };
    for (int f = 0; f < frames; ++f) {
        // BeginFrame comes before Feed, as in a running game, so that one-frame states are cleared
        // before the new ones arrive.
        Input::BeginFrame();
        script.Feed(f * dt, {540, 960}, resolve);
        std::string line;
        for (const Touch& t : Input::touches()) {
            // Indexed by the numeric value of the phase, so the letters must keep the order of
            // TouchPhase.
            static const char* const phases[] = {"B", "M", "S", "E", "C"};
            // Positions are rounded to whole pixels, and each touch ends in a space, which the
            // expected strings must carry too.
            line += std::to_string(t.fingerId) + ":" + phases[int(t.phase)] + "@" +
                    std::to_string(int(std::lround(t.position.x))) + "," +
                    std::to_string(int(std::lround(t.position.y))) + " ";
        }
        if (Input::mouseButtonHeld()) line += "mouse";
        out.push_back(line);
    }
    return out;
}

}  // namespace

TEST(InputScript, SwipesTakeAStartALengthAFrameCountAndAnyDirection) {
    struct Case {
        const char* line;
        std::vector<std::string> frames;
    };
    // Diagonals keep the length of 120, so each axis gets 120 / sqrt(2) = 84.85: 270 - 84.85
    // rounds to 185 and 480 + 84.85 to 565. An offset without a length is used as it is, 30,-40 in
    // three steps of 10,-13.3; with length 50, 3,4 is scaled to 30,40. Percentages are of the
    // screen, 10% of 540 being 54. An unknown start name parses, but plays nothing.
    const Case cases[] = {
        {"0 swipe right from 100 200 length 9 frames 1",
         {"0:B@100,200 ", "0:M@109,200 ", "0:E@109,200 ", ""}},
        {"0 swipe up-left frames 2",
         {"0:B@270,480 ", "0:M@228,522 ", "0:M@185,565 ", "0:E@185,565 "}},
        {"0 swipe 30,-40 from 10% 50%",
         {"0:B@54,480 ", "0:M@64,467 ", "0:M@74,453 ", "0:M@84,440 ", "0:E@84,440 "}},
        {"0 swipe 3,4 length 50 frames 1", {"0:B@270,480 ", "0:M@300,520 ", "0:E@300,520 "}},
        {"0 swipe down from Pause frames 1", {"0:B@500,900 ", "0:M@500,780 ", "0:E@500,780 "}},
        {"0 swipe down from Nowhere", {"", ""}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto script = InputScript::Parse(c.line, &error);
        ASSERT_TRUE(script) << c.line << ": " << error;
        // The number of expected strings sets how many frames are played, so a trailing empty one
        // checks that the finger is gone.
        EXPECT_EQ(Play(*script, int(c.frames.size())), c.frames) << c.line;
    }
}

TEST(InputScript, FingersPlayTogetherEachInItsOwnOrderAndTheMouseIsAFingerWithItsButtonHeld) {
    std::string error;
    auto script = InputScript::Parse(
        "0 touch 0 down 100 100\n"
        "0 drag 1 200 200 200 260 frames 2\n"
        "0 touch 0 move 110 100\n"  // after its down, the next frame
        "0.05 touch 0 up\n"
        "0.05 drag mouse 50% 0 50% 10 frames 1\n"
        "0.1 touch 3 down 1 1\n0.1 touch 3 down 2 2\n0.1 touch 4 up\n",
        &error);
    ASSERT_TRUE(script) << error;
    // Must be alive while Play runs, since the refusals are logged during Feed and not by Parse.
    engine::Debug::Capture log;
    // At 60 frames a second 0.05 falls on the fourth frame and 0.1 on the seventh. Fingers 0 and 1
    // are still ending in the fourth, so the mouse gets id 2.
    const std::vector<std::string> want = {
        "0:B@100,100 1:B@200,200 ",
        "0:M@110,100 1:M@200,230 ",
        "0:S@110,100 1:M@200,260 ",
        "0:E@110,100 1:E@200,260 2:B@270,0 mouse",  // the mouse takes the lowest free id
        "2:M@270,10 mouse",
        "2:E@270,10 ",
        "3:B@1,1 ",
        "3:S@1,1 ",  // its second down is refused, and finger 4 was never down
        "3:S@1,1 ",
    };
    EXPECT_EQ(Play(*script, int(want.size())), want);
    EXPECT_TRUE(log.Contains("finger 3 is already down"));
    EXPECT_TRUE(log.Contains("finger 4 is not down"));
}

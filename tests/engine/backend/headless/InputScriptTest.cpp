#include <gtest/gtest.h>

#include "engine/backend/headless/InputScript.h"

using namespace engine;

TEST(InputScript, RejectsMalformedLinesWithTheirNumber) {
    for (const char* bad : {"1.0 swipe sideways", "x swipe up", "1.0 jump", "-1 key up", "2 tap"}) {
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
    Input::BeginFrame();

    std::vector<Touch> seen;
    for (int frame = 0; frame < 6; ++frame) {
        script->Feed(0.5, screen, {});
        if (Input::touchCount() > 0) seen.push_back(Input::GetTouch(0));
    }
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].position, glm::vec2(270, 480));
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(seen[3].position, glm::vec2(150, 480));
    EXPECT_EQ(seen[4].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[4].position, glm::vec2(150, 480));
}

TEST(InputScript, TapPressesAtTheResolvedPointForOneFrame) {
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

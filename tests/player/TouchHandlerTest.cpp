/*
 * Feeds made-up touches and key presses to the touch handler frame by frame and reads each
 * accepted swipe as the courier's move direction. A press must begin off the UI and travel more
 * than the threshold; it then gives one swipe along the dominant axis and stays silent until the
 * next press. A recognised swipe also closes the start menu, which the tests open beforehand where
 * they check this. Input, screen and game values are static, so the fixture resets them before it
 * builds its scene.
 */
#include "player/TouchHandler.h"

#include <gtest/gtest.h>

#include "common/VolatileGameValues.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/StartLevelMenuManager.h"
#include "player/PlayerController.h"

namespace {

using engine::Touch;
using engine::TouchPhase;
using glm::vec2;
using glm::vec3;

constexpr float kDt = 1.0f / 60.0f;

// The handler with a courier on an empty board: every accepted swipe shows as his move
// direction, every recognised swipe closes the start menu.
struct Fixture {
    engine::Scene scene;
    TouchHandler* touch;
    PlayerController* player;
    GameMenuManager* menus;
    StartLevelMenuManager* startMenu;

    Fixture() {
        engine::Input::Reset();
        engine::Screen::Reset();
        VolatileGameValues::Reset();
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        engine::Node* overlay = scene.CreateNode("OverlayCanvas");
        menus = overlay->AddComponent<GameMenuManager>();
        engine::Node* start = scene.CreateNode("StartLevelMenu", overlay);
        startMenu = start->AddComponent<StartLevelMenuManager>();
        menus->startLevelContainer = start;
        player =
            scene.CreateNode("Player", scene.CreateNode("Level"))->AddComponent<PlayerController>();
        touch = scene.CreateNode("TouchInput")->AddComponent<TouchHandler>();
        scene.RunFrame(kDt);
    }
    ~Fixture() { engine::Input::Reset(); }

    void Frame(std::vector<Touch> touches) {
        // The order matters: touches are set before the frame reads them, and BeginFrame comes
        // last, so a key pressed before this call is still seen in it but not in the next.
        engine::Input::SetTouches(std::move(touches));
        scene.RunFrame(kDt);
        engine::Input::BeginFrame();
    }
    // One finger: down at from, then at each point in turn, lifted at the last.
    void Drag(vec2 from, std::vector<vec2> points) {
        Frame({{0, from, {}, TouchPhase::Began}});
        for (std::size_t i = 0; i < points.size(); ++i)
            Frame({{0,
                    points[i],
                    {},
                    i + 1 == points.size() ? TouchPhase::Ended : TouchPhase::Moved}});
        Frame({});
    }
    // The direction of the swipe that arrived since the last call, or zero.
    vec3 Swiped() {
        const vec3 d = player->playerMoveDir;
        player->playerMoveDir = vec3(0.0f);
        return d;
    }
};

}  // namespace

TEST(TouchHandler, TheThresholdScalesWithDensityAndRenderScale) {
    EXPECT_FLOAT_EQ(TouchHandler::SwipeThreshold(160.0f, 1.0f), 8.0f);
    // The expected values fit 8 pixels at density 160: 480 / 160 x 8 x 0.5 = 12.
    EXPECT_FLOAT_EQ(TouchHandler::SwipeThreshold(480.0f, 0.5f), 12.0f);
    EXPECT_FLOAT_EQ(TouchHandler::SwipeThreshold(0.0f, 1.0f), 0.0f);
}

TEST(TouchHandler, TheDominantAxisDecidesAndATieGoesVertical) {
    struct Case {
        vec2 delta;
        vec3 direction;
    };
    // At (-30, 29) x wins by a single pixel, at (30, 30) the tie goes to y. No movement is also a
    // tie, and since y is not above zero it comes out as down.
    const Case cases[] = {
        {{30, 30}, {0, 0, 1}},    {{-30, 29}, {-1, 0, 0}}, {{29, -30}, {0, 0, -1}},
        {{-30, -30}, {0, 0, -1}}, {{30, -29}, {1, 0, 0}},  {{0, 0}, {0, 0, -1}},
        {{-9, 0}, {-1, 0, 0}},    {{0, 9}, {0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TouchHandler::SwipeDirection(c.delta), c.direction)
            << c.delta.x << ", " << c.delta.y;
}

TEST(TouchHandler, ExactlyTheThresholdIsNoSwipeAnythingMoreIs) {
    Fixture f;
    // The three points lie exactly 8 from the start, the threshold at the fixture's screen
    // settings.
    f.Drag({100, 100}, {{108, 100}, {100, 108}, {92, 100}});
    EXPECT_EQ(f.Swiped(), vec3(0.0f));
    EXPECT_TRUE(f.touch->swipeDelta == vec2(0.0f));

    f.startMenu->ShowMenu(true);
    f.Drag({100, 100}, {{108.01f, 100}});
    EXPECT_EQ(f.Swiped(), vec3(1, 0, 0));
    EXPECT_FALSE(f.startMenu->menuShowing);
}

TEST(TouchHandler, ALongDragGivesOneSwipeInTheDirectionOfItsFirstFrameOverTheThreshold) {
    Fixture f;
    // The first point is 4 away and too short, the second 12 up and over the threshold; the long
    // way right after it must change nothing.
    f.Drag({100, 100}, {{104, 100}, {100, 112}, {160, 100}, {200, 100}, {300, 100}});
    EXPECT_EQ(f.Swiped(), vec3(0, 0, 1));
    // The next press swipes again.
    f.Drag({100, 100}, {{80, 100}});
    EXPECT_EQ(f.Swiped(), vec3(-1, 0, 0));
}

TEST(TouchHandler, AFlickOverTheThresholdOnlyInItsReleaseFrameStillSwipes) {
    Fixture f;
    f.Drag({100, 100}, {{100, 90}});
    EXPECT_EQ(f.Swiped(), vec3(0, 0, -1));
    EXPECT_FALSE(f.touch->activePress);
    EXPECT_FALSE(f.touch->activeSwipe);
}

TEST(TouchHandler, ASecondFingerNeitherStartsNorRestartsAPress) {
    Fixture f;
    f.Frame({{0, {100, 100}, {}, TouchPhase::Began}});
    // The second finger begins while the first is 2 along; the start must stay at (100, 100), so
    // the later delta is 4 and below the threshold.
    f.Frame({{0, {102, 100}, {}, TouchPhase::Moved}, {1, {300, 300}, {}, TouchPhase::Began}});
    EXPECT_EQ(f.touch->startTouch, vec2(100, 100));
    f.Frame({{0, {104, 100}, {}, TouchPhase::Moved}, {1, {400, 300}, {}, TouchPhase::Moved}});
    EXPECT_EQ(f.Swiped(), vec3(0.0f));
    EXPECT_EQ(f.touch->swipeDelta, vec2(4, 0));
}

TEST(TouchHandler, AfterEndPressTheRestOfTheDragGivesNothing) {
    Fixture f;
    f.Frame({{0, {100, 100}, {}, TouchPhase::Began}});
    f.Frame({{0, {103, 100}, {}, TouchPhase::Moved}});
    // The press is dropped at 3, before any swipe. The later points lie 50 and 100 away, but
    // without a new Began phase they must not start another.
    f.touch->EndPress();
    f.Frame({{0, {150, 100}, {}, TouchPhase::Moved}});
    f.Frame({{0, {200, 100}, {}, TouchPhase::Ended}});
    f.Frame({});
    EXPECT_EQ(f.Swiped(), vec3(0.0f));
}

TEST(TouchHandler, ArrowKeysActAsSwipes) {
    Fixture f;
    f.startMenu->ShowMenu(true);
    engine::Input::PressKey(engine::Key::Left);
    f.Frame({});
    EXPECT_EQ(f.Swiped(), vec3(-1, 0, 0));
    EXPECT_FALSE(f.startMenu->menuShowing);
    engine::Input::PressKey(engine::Key::Down);
    f.Frame({});
    EXPECT_EQ(f.Swiped(), vec3(0, 0, -1));
    f.Frame({});
    EXPECT_EQ(f.Swiped(), vec3(0.0f));
}

TEST(TouchHandler, APressThatBeginsWhileAnyFingerIsOverTheUiGivesNoSwipe) {
    Fixture f;
    engine::Node* canvas = f.scene.CreateNode("Canvas");
    engine::RectTransform::Ensure(canvas);
    canvas->AddComponent<engine::Canvas>();
    engine::Node* button = f.scene.CreateNode("Button", canvas);
    // A 200-pixel square in the middle of the screen, so the finger at the centre is on it.
    button->AddComponent<engine::RectTransform>()->Set(vec2(0.5f), vec2(0.5f), vec2(0.5f),
                                                       vec2(0.0f), vec2(200.0f));
    button->AddComponent<engine::Image>();
    const vec2 centre(270, 480);  // the default 540 x 960 screen

    // The drag leaves the button at once, to y 600 and 900, which must not help: the place where
    // the press began decides.
    f.Drag(centre, {{270, 600}, {270, 900}});
    EXPECT_EQ(f.Swiped(), vec3(0.0f));

    // The first finger is on the board, but a second one rests on the button.
    f.Frame({{0, {100, 100}, {}, TouchPhase::Began}, {1, centre, {}, TouchPhase::Stationary}});
    f.Frame({{0, {100, 200}, {}, TouchPhase::Moved}, {1, centre, {}, TouchPhase::Stationary}});
    f.Frame({});
    EXPECT_EQ(f.Swiped(), vec3(0.0f));

    // The same stroke without a finger on the button does swipe, so the button alone silenced it.
    f.Drag({100, 100}, {{100, 200}});
    EXPECT_EQ(f.Swiped(), vec3(0, 0, 1));
}

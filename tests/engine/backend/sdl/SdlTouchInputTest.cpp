/*
 * Feeds hand-made SDL finger events to SdlTouchInput and checks the touch list it reports. A test
 * calls BeginFrame to open each frame, then passes events to Handle with the window size, and
 * reads touches() for phase, position and id. Phases last one frame, so the order of BeginFrame
 * and Handle decides each expected result.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlTouchInput.h"

using namespace engine;

namespace {

// Coordinates are fractions of the window with y growing downwards, as SDL reports them.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y,
                 SDL_TouchID touch = SDL_MOUSE_TOUCHID) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlTouchInput, ADragGoesThroughEveryPhaseInPixelsFromTheBottomLeft) {
    SdlTouchInput in;
    in.BeginFrame();
    in.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), 540, 960);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].fingerId, 0);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    // The y axis is flipped: x = 0.5 * 540 = 270, y = (1 - 0.25) * 960 = 720.
    EXPECT_EQ(in.touches()[0].position, glm::vec2(270, 720));

    in.BeginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    in.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.125f), 540, 960);
    in.Handle(Finger(SDL_FINGERMOTION, 7, 0.6f, 0.125f), 540, 960);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // Deltas of both motions add up: the first moves only y, 0.125 * 960 = 120, the second only x,
    // 0.1 * 540 = 54.
    EXPECT_NEAR(in.touches()[0].deltaPosition.x, 54.0f, 1e-3f);
    EXPECT_NEAR(in.touches()[0].deltaPosition.y, 120.0f, 1e-3f);

    in.BeginFrame();
    in.Handle(Finger(SDL_FINGERUP, 7, 0.6f, 0.125f), 540, 960);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_TRUE(in.touches().empty());
}

TEST(SdlTouchInput, ATapWithinOneFrameStillBeginsAndEnds) {
    SdlTouchInput in;
    in.BeginFrame();
    in.Handle(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), 100, 100);
    in.Handle(Finger(SDL_FINGERUP, 1, 0.1f, 0.1f), 100, 100);
    ASSERT_EQ(in.touches().size(), 1u);
    // The release waits for the next BeginFrame, so Began is visible for a whole frame.
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.BeginFrame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_TRUE(in.touches().empty());
}

TEST(SdlTouchInput, FingersGetTheLowestFreeIds) {
    SdlTouchInput in;
    in.BeginFrame();
    in.Handle(Finger(SDL_FINGERDOWN, 100, 0.1f, 0.1f, 5), 100, 100);
    in.Handle(Finger(SDL_FINGERDOWN, 200, 0.2f, 0.2f, 5), 100, 100);
    in.BeginFrame();
    in.Handle(Finger(SDL_FINGERUP, 100, 0.1f, 0.1f, 5), 100, 100);
    in.BeginFrame();
    in.BeginFrame();
    in.Handle(Finger(SDL_FINGERDOWN, 300, 0.3f, 0.3f, 5), 100, 100);
    ASSERT_EQ(in.touches().size(), 2u);
    // Finger 200 keeps id 1 though it is now first in the list; finger 300 is appended and reuses
    // the freed 0.
    EXPECT_EQ(in.touches()[0].fingerId, 1);
    EXPECT_EQ(in.touches()[1].fingerId, 0);
    // Events of a finger we never saw go down are ignored.
    in.Handle(Finger(SDL_FINGERMOTION, 999, 0.9f, 0.9f, 5), 100, 100);
    EXPECT_EQ(in.touches().size(), 2u);
}

}  // namespace

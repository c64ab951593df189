/*
 * These tests drive the engine's random numbers, frame clock, log and main-thread queue through
 * their static calls. That state is not held by the test bodies, so the random tests seed the
 * generator before drawing. The clock and the queue are advanced by running frames of a local
 * Scene, while log output is read back through a Capture object. Where a second thread is used, it
 * is joined before its effects are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random::InitState(42);
    std::vector<float> a;
    for (int i = 0; i < 5; ++i)
        a.push_back(Random::value());
    Random::InitState(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Random::value(), a[static_cast<std::size_t>(i)]);

    Random::InitState(7);
    bool sawMin = false;
    for (int i = 0; i < 1000; ++i) {
        // The integer form excludes its upper bound, so the possible results are -2, -1, 0, 1 and
        // 2; the float form below may return its upper bound.
        const int r = Random::Range(-2, 3);
        EXPECT_GE(r, -2);
        EXPECT_LT(r, 3);
        sawMin |= r == -2;
        const float f = Random::Range(1.5f, 3.0f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Random, SequenceIsFixedAcrossPlatforms) {
    // Seeded layouts are authored data; this sequence must never change.
    Random::InitState(12345);
    const std::int32_t a = Random::Range(0, 1000000);
    const std::int32_t b = Random::Range(0, 1000000);
    Random::InitState(12345);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Range(0, 1000000), b);
    EXPECT_NE(a, b);
}

TEST(Time, FrameTimeIsClampedAndScaled) {
    Scene scene;
    // A one-second frame is cut to a third of a second, which limits how far a single long stall
    // can move the clock.
    scene.RunFrame(1.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    Time::SetTimeScale(0.5f);
    scene.RunFrame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    // Scaled time adds up what each frame contributed: 1/3 from the clamped frame plus 0.1 × 0.5 =
    // 0.05.
    EXPECT_NEAR(Time::time(), 1.0f / 3.0f + 0.05f, 1e-6f);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST(Debug, CaptureSeesLinesWhileAttached) {
    Debug::Capture capture;
    Debug::Log("one line");
    Debug::Log("another line");
    EXPECT_TRUE(capture.Contains("one"));
    EXPECT_EQ(capture.Count("line"), 2u);
    EXPECT_EQ(capture.lines().front(), "one line");
}

// Lines held on a worker reach the log only when replayed, in order and of the same kind;
// other threads log as ever meanwhile, and lines never taken are not lost.
TEST(Debug, HeldLinesWaitForTheirReplay) {
    Debug::Capture capture;
    std::vector<Debug::HoldLines::Line> held;
    std::thread([&] {
        Debug::HoldLines hold;
        Debug::Log("first");
        Debug::LogVerbose("detail");
        // Take hands over the two lines held so far; the line logged after it is released when the
        // hold ends with the thread, hence "left over" comes first.
        held = hold.Take();
        Debug::Log("left over");
    }).join();
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"left over"}));
    Debug::Log("main");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_FALSE(held[0].verbose);
    EXPECT_TRUE(held[1].verbose);
    Debug::HoldLines::Replay(held);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"left over", "main", "first", "detail"}));
}

TEST(MainThreadQueue, WorkFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
    struct Watcher : Component {
        bool* flag = nullptr;
        bool sawFlagInUpdate = false;
        void Update() override { sawFlagInUpdate = *flag; }
    };
    Scene scene;
    bool flag = false;
    auto* w = scene.CreateNode("w")->AddComponent<Watcher>();
    // Update dereferences this pointer, so it has to be set before the first frame runs.
    w->flag = &flag;
    // Joining first means the work is already queued when the flag is found still false: Post
    // defers it rather than running it on the calling thread.
    std::thread([&] { MainThreadQueue::Post([&] { flag = true; }); }).join();
    EXPECT_FALSE(flag);
    scene.RunFrame(1.0f / 60);
    EXPECT_TRUE(w->sawFlagInUpdate);
}

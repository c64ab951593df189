/*
 * Checks how coroutines started by a component run within the frame loop. StartRoutine runs a
 * routine up to its first co_await, and later steps happen during RunFrame, between the updates
 * and the late updates. The helper components write to logs or note the frame in which they
 * resumed, and Probe counts living copies to show that a routine's locals are freed when it is
 * stopped or its node or scene goes away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Probe {
    static inline int alive = 0;
    Probe() { ++alive; }
    // Copies must count too, since passing a Probe into a coroutine copies it and every copy is
    // later destroyed.
    Probe(const Probe&) { ++alive; }
    ~Probe() { --alive; }
};

class Runner : public Component {
  public:
    std::vector<std::string> log;
    // Stays -1 until the wait is over, which the frame loop in the timing test relies on.
    std::int64_t resumedFrame = -1;

    Routine Steps() {
        log.push_back("first");
        co_await NextFrame{};
        log.push_back("second");
        co_await NextFrame{};
        log.push_back("third");
    }
    Routine Wait(float seconds) {
        co_await Seconds{seconds};
        resumedFrame = Time::frameCount();
    }
    // The parameter lives in the coroutine's own frame and the loop never ends, so the Probe stays
    // alive until the routine is ended from outside.
    Routine HoldsProbe(Probe p) {
        (void)p;
        for (;;)
            co_await NextFrame{};
    }
    Routine Parent() {
        log.push_back("parent");
        StartRoutine(Steps());
        co_await NextFrame{};
        log.push_back("parent done");
    }
};

// Records when its LateUpdate runs relative to a routine step in the same frame.
class Ordering : public Component {
  public:
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("update"); }
    void LateUpdate() override { log->push_back("late"); }
    Routine Loop() {
        for (;;) {
            // Waiting before logging keeps the step that StartRoutine runs at once out of the log.
            co_await NextFrame{};
            log->push_back("routine");
        }
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    Scene scene;
    // Uses scene, which therefore has to be declared before it.
    Runner* runner = scene.CreateNode("r")->AddComponent<Runner>();
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
    runner->StartRoutine(runner->Steps());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"first"}));
    scene.RunFrame(kDt);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"first", "second"}));
    scene.RunFrame(kDt);
    // The routine finished in the frame before; this one shows that nothing more is run.
    scene.RunFrame(kDt);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(scene.routines().size(), 0u);
}

TEST_F(RoutineTest, RoutinesRunAfterUpdatesAndBeforeLateUpdates) {
    std::vector<std::string> log;
    auto* o = scene.CreateNode("o")->AddComponent<Ordering>();
    o->log = &log;
    o->StartRoutine(o->Loop());
    scene.RunFrame(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "routine", "late"}));
}

TEST_F(RoutineTest, SecondsCountScaledGameTime) {
    struct Case {
        float timeScale;
        float seconds;
        std::int64_t frame;
    };
    // Half a second is 30 frames of 1/60, so a wait begun in frame 1 ends in frame 31. At half
    // speed it takes 60 frames and ends in 61. A zero wait still resumes only in the next frame.
    for (const Case c : {Case{1.0f, 0.5f, 31}, Case{0.5f, 0.5f, 61}, Case{1.0f, 0.0f, 2}}) {
        Scene s;
        auto* r = s.CreateNode("r")->AddComponent<Runner>();
        s.RunFrame(kDt);  // the wait starts inside frame 1
        Time::SetTimeScale(c.timeScale);
        r->StartRoutine(r->Wait(c.seconds));
        // The limit of 100 frames makes a routine that never resumes fail the check instead of
        // hanging the test.
        for (int i = 0; i < 100 && r->resumedFrame < 0; ++i)
            s.RunFrame(kDt);
        EXPECT_EQ(r->resumedFrame, c.frame) << "scale " << c.timeScale << " wait " << c.seconds;
    }
}

TEST_F(RoutineTest, EndsWithItsNodeAndFreesItsLocals) {
    for (bool deactivate : {false, true}) {
        Scene s;
        Node* n = s.CreateNode("n");
        auto* r = n->AddComponent<Runner>();
        r->StartRoutine(r->HoldsProbe(Probe{}));
        s.RunFrame(kDt);
        // The temporary is gone, so the one left is the routine's copy.
        ASSERT_EQ(Probe::alive, 1);
        if (deactivate)
            n->SetActive(false);
        else
            s.Destroy(n);
        s.RunFrame(kDt);
        EXPECT_EQ(Probe::alive, 0) << (deactivate ? "deactivated" : "destroyed");
        EXPECT_EQ(s.routines().size(), 0u);
    }
}

TEST_F(RoutineTest, ReactivatedNodeDoesNotResumeOldRoutines) {
    runner->StartRoutine(runner->Steps());
    runner->node()->SetActive(false);
    // No frame runs while the node is inactive, so the deactivation itself has to end the routine.
    runner->node()->SetActive(true);
    scene.RunFrame(kDt);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"first"}));
}

TEST_F(RoutineTest, StopRoutineAndStopAll) {
    const RoutineId id = runner->StartRoutine(runner->Steps());
    runner->StopRoutine(id);
    scene.RunFrame(kDt);
    // The single entry is "first", logged before the routine was stopped.
    EXPECT_EQ(runner->log.size(), 1u);
    runner->StartRoutine(runner->HoldsProbe(Probe{}));
    runner->StopAllRoutines();
    scene.RunFrame(kDt);
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RoutineTest, ARoutineCanStartAnother) {
    runner->StartRoutine(runner->Parent());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent", "first"}));
    scene.RunFrame(kDt);
    // The child was handed over first (inside the parent's first step), so it goes on first.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent", "first", "second", "parent done"}));
}

TEST_F(RoutineTest, SceneTeardownMidRoutineLeaksNothing) {
    const std::size_t before = Object::LiveCount();
    {
        Scene s;
        auto* r = s.CreateNode("n")->AddComponent<Runner>();
        r->StartRoutine(r->HoldsProbe(Probe{}));
        r->StartRoutine(r->Wait(100.0f));
        // Both routines are still suspended after this frame, so the scene's destruction has to
        // free them.
        s.RunFrame(kDt);
    }
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(Object::LiveCount(), before);
}

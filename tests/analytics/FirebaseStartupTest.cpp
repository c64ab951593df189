/*
 * Covers the way from the dependency check to the first events sent. The first frame starts
 * Firebase, the test answers the check from another thread, and the next frame hands the answer to
 * FirebaseManager. If the dependencies are available, it raises its ready flag, sets the remote
 * configuration's defaults and begins to empty the queue. The tests run frames of chosen lengths,
 * so the timing of each step is exact.
 */
#include <gtest/gtest.h>

#include <thread>

#include "analytics/AnalyticsManager.h"
#include "analytics/FirebaseManager.h"
#include "analytics/FirebaseRemoteConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "support/FakeServices.h"

using engine::FirebaseClient;
using testing_support::FakeServices;
using testing_support::FakeServicesScope;

namespace {

struct Fixture {
    FakeServicesScope services;
    engine::Scene scene;
    GameValues* values;
    FirebaseRemoteConfigManager* remote;
    FirebaseManager* firebase;

    Fixture() {
        engine::MainThreadQueue::Clear();
        engine::Node* persistent = scene.CreateNode("GameValues");
        values = persistent->AddComponent<GameValues>();
        // A recognisable value, which level_end has to carry as its startingVersion.
        values->startingAppRev = "0.9.1";
        remote = persistent->AddComponent<FirebaseRemoteConfigManager>();
        firebase = scene.CreateNode("AnalyticsManager")->AddComponent<FirebaseManager>();
    }

    // The dependency check answers on a thread of its own, as the service does.
    void AnswerOnAnotherThread(FirebaseClient::DependencyStatus status) {
        // Firebase is started in a frame, so a test has to run one before it can answer.
        ASSERT_TRUE(services->dependencyAnswer);
        std::thread([&] { services->dependencyAnswer(status); }).join();
    }
};

// The "d" and "L" endings show the type that was sent: 0.000000d is a double and 0L a 64-bit
// integer, which the services treat as different kinds of parameter.
std::string Text(const engine::AnalyticsParameter& p) {
    if (auto* s = std::get_if<std::string>(&p.value)) return p.name + "=" + *s;
    if (auto* d = std::get_if<double>(&p.value)) return p.name + "=" + std::to_string(*d) + "d";
    return p.name + "=" + std::to_string(std::get<std::int64_t>(p.value)) + "L";
}

std::vector<std::string> Texts(const engine::AnalyticsParameters& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps)
        out.push_back(Text(p));
    return out;
}

}  // namespace

// Two reports are queued before Firebase is ready. The first goes out in the frame that takes the
// answer, the second a second later, and each reads the remote value at its own sending.
TEST(FirebaseStartup, TheQueueGoesOutOneASecondWithTheRemoteValueCurrentAtSending) {
    Fixture f;
    f.firebase->LevelPassedEvent(3, 1);
    f.firebase->LevelPassedEvent(3, 2);
    engine::Debug::Capture log;
    f.scene.RunFrame(0.25f);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Starting Firebase"});

    f.AnswerOnAnotherThread(FirebaseClient::DependencyStatus::Available);
    // Nothing is touched until the main thread takes the answer at the next frame.
    EXPECT_FALSE(f.firebase->firebaseReady);
    EXPECT_TRUE(f.services->events.empty());
    f.scene.RunFrame(0.25f);
    EXPECT_TRUE(f.firebase->firebaseReady);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Starting Firebase", "Firebase ready to use",
                                                     "Firebase queue length: 2",
                                                     "Firebase levelPassedEvent: Lvl0003.1"}));
    EXPECT_EQ(f.services->defaults,
              (std::map<std::string, std::string>{{"load_level_array", "0"}}));
    ASSERT_EQ(f.services->events.size(), 1u);
    EXPECT_EQ(f.services->events[0].name, "level_end");
    EXPECT_EQ(
        Texts(f.services->events[0].params),
        (std::vector<std::string>{"levelNumberString=Lvl0003.1", "value=0.000000d", "currency=USD",
                                  "startingVersion=0.9.1", "loadLevelArray=0L"}));

    // The second report was queued long before this change, yet it must carry 1L where the first
    // carried 0L.
    f.services->active = {{"load_level_array", "1"}};  // activated while the queue waits
    // Three frames add up to 0.75 s, short of the one-second gap. The 0.3 s frame below makes it
    // 1.05 s and releases the second event.
    for (int i = 0; i < 3; ++i)
        f.scene.RunFrame(0.25f);
    EXPECT_EQ(f.services->events.size(), 1u);  // 0.75 s after the first
    f.scene.RunFrame(0.3f);
    ASSERT_EQ(f.services->events.size(), 2u);
    EXPECT_EQ(Texts(f.services->events[1].params)[0], "levelNumberString=Lvl0003.2");
    EXPECT_EQ(Texts(f.services->events[1].params)[4], "loadLevelArray=1L");
    EXPECT_TRUE(f.firebase->queuedLevelEvents.empty());
    EXPECT_EQ(log.Count("Firebase levelPassedEvent: Lvl0003.2"), 1u);
}

TEST(FirebaseStartup, MissingDependenciesLeaveFirebaseOffForTheRun) {
    Fixture f;
    engine::Debug::Capture log;
    f.scene.RunFrame(0.1f);
    f.AnswerOnAnotherThread(FirebaseClient::DependencyStatus::UnavailableMissing);
    f.scene.RunFrame(0.1f);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Starting Firebase",
                               "Could not resolve all Firebase dependencies: UnavailableMissing"}));
    EXPECT_FALSE(f.firebase->firebaseReady);
    EXPECT_FALSE(f.services->defaultsAnswer);  // the remote configuration never starts
    // A level report still joins the queue after the failed check, but nothing is sent. The
    // tutorial report is not queued at all.
    f.firebase->LevelPassedEvent(2, 1);
    f.firebase->TutorialComplete();
    EXPECT_EQ(f.firebase->queuedLevelEvents.size(), 1u);
    EXPECT_TRUE(f.services->events.empty());
}

TEST(FirebaseStartup, ANewInstallWaitsForFirebaseAndTutorialsGoOutOnceReady) {
    Fixture f;
    // Unlike level reports, this one is held by a routine that looks again each frame until
    // Firebase is ready.
    f.firebase->NewInstallEvent();
    f.scene.RunFrame(0.5f);
    f.scene.RunFrame(0.5f);
    EXPECT_TRUE(f.services->events.empty());
    f.AnswerOnAnotherThread(FirebaseClient::DependencyStatus::Available);
    // Begun only now, so the "Starting Firebase" line of the first frame is not among the lines
    // compared.
    engine::Debug::Capture log;
    // The queue runs before the routines, so one frame is enough both to take the answer and to
    // send the waiting event.
    f.scene.RunFrame(0.1f);  // the hand-over, then the waiting routine's next step
    f.firebase->TutorialComplete();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Firebase ready to use", "Firebase: New install event",
                                        "Firebase: Tutorial event"}));
    ASSERT_EQ(f.services->events.size(), 2u);
    // These two events carry the version of the running application, where level_end carries the
    // starting version from GameValues.
    const std::string version = "version=" + engine::Application::version();
    EXPECT_EQ(f.services->events[0].name, "newInstallEvent");
    EXPECT_EQ(Texts(f.services->events[0].params),
              (std::vector<std::string>{"result=newInstall", "value=0.000000d", "currency=USD",
                                        version}));
    EXPECT_EQ(f.services->events[1].name, "tutorial_complete");
    EXPECT_EQ(Texts(f.services->events[1].params),
              (std::vector<std::string>{"tutorialPassResult=1L", "value=0.000000d", "currency=USD",
                                        version}));
}

TEST(FirebaseStartup, AManagerGoneBeforeTheAnswerIgnoresIt) {
    // Held outside the block below, so the fake and the callback stored in it outlive the scene.
    auto services = FakeServices::Install();
    {
        // Leaving the block destroys the scene and its FirebaseManager while the check is still
        // unanswered.
        engine::Scene scene;
        scene.CreateNode("AnalyticsManager")->AddComponent<FirebaseManager>();
        scene.RunFrame(0.1f);
    }
    std::thread([&] {
        services->dependencyAnswer(FirebaseClient::DependencyStatus::Available);
    }).join();
    // No scene is left to run a frame, so the queue is run by hand. The hand-over has to notice
    // that its component is gone; otherwise it would write to freed memory.
    engine::MainThreadQueue::RunPending();  // must not touch the destroyed component
    // Installed without a scope object, so the fakes have to be taken down here before the next
    // test.
    engine::Services::Reset();
}

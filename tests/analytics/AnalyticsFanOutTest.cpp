/*
 * Drives level starts and completions through AnalyticsManager and compares what the
 * GameAnalytics, Firebase and Facebook fakes recorded, in sending order. The start-up of the
 * Facebook and GameAnalytics components is tested on its own. Where a service would answer on a
 * thread of its own, the test calls the stored callback from a joined thread and then runs a
 * frame, because the components act on such answers only on the main thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "analytics/AnalyticsManager.h"
#include "analytics/FacebookManager.h"
#include "analytics/FirebaseManager.h"
#include "analytics/GameAnalyticsManager.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "support/FakeServices.h"
#include "support/GameScene.h"

using testing_support::FakeServicesScope;
using testing_support::TempDir;

namespace {

// Members are destroyed in reverse order, so the scene and its components go while the fakes and
// the folder still exist. The raw pointers are good only as long as the scene.
struct Fixture {
    TempDir dir;
    FakeServicesScope services;
    engine::Scene scene;
    GameValues* values;
    AnalyticsManager* analytics;
    FirebaseManager* firebase;

    Fixture() {
        // The queue is shared by the whole process: work left by an earlier test would run in this
        // one's first frame.
        engine::MainThreadQueue::Clear();
        engine::Application::SetPersistentDataPath(dir.path().string());
        values = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        engine::Node* node = scene.CreateNode("AnalyticsManager");
        analytics = node->AddComponent<AnalyticsManager>();
        firebase = node->AddComponent<FirebaseManager>();
        node->AddComponent<GameAnalyticsManager>();
        node->AddComponent<FacebookManager>();
        // Raised by hand, so that level events go out at once instead of waiting in the queue for
        // a dependency check.
        firebase->firebaseReady = true;
    }

    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& e : services->events) {
            std::string text = e.service + ":" + e.name;
            for (const auto& p : e.params) {
                text += " " + p.name + "=";
                // Integers get an "L", which tells the number 12L from the text 12. A double
                // matches neither branch and prints nothing after its "=", hence "value= " in the
                // expected texts.
                if (auto* s = std::get_if<std::string>(&p.value))
                    text += *s;
                else if (auto* i = std::get_if<std::int64_t>(&p.value))
                    text += std::to_string(*i) + "L";
            }
            out.push_back(text);
        }
        return out;
    }
};

}  // namespace

// The start of section 2 reaches GameAnalytics alone, its completion GameAnalytics and Firebase;
// Facebook hears of the level only when section 3 is completed.
TEST(AnalyticsFanOut, StartsAndCompletionsReachEveryService) {
    Fixture f;
    f.analytics->LevelStarted(12, 2);
    f.analytics->LevelCompleted(12, 2);
    // Index 2 follows from the order: start, GameAnalytics completion, then Firebase's event for
    // Lvl0012.2.
    f.services->events.erase(f.services->events.begin() + 2);  // Firebase's level end
    f.analytics->LevelCompleted(12, 3);
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{
                            "GameAnalytics:Start p1=12 p2=2",
                            "GameAnalytics:Complete p1=12 p2=2",
                            "GameAnalytics:Complete p1=12 p2=3",
                            "Firebase:level_end levelNumberString=Lvl0012.3 value= currency=USD "
                            "startingVersion= loadLevelArray=0L",
                            "Facebook:fb_mobile_level_achieved fb_content_id=12L fb_success=1",
                        }));
    for (const auto& e : f.services->events)
        EXPECT_FALSE(e.valueToSum);
}

// Level 16 is the near miss that shares its last digit with 6. It gets the ordinary completion
// events and no tutorial event.
TEST(AnalyticsFanOut, OnlyTheSixthLevelCompletesTheTutorial) {
    for (const std::int32_t level : {6, 16}) {
        Fixture f;
        f.analytics->LevelCompleted(level, 3);
        const auto fb = f.services->Names("Facebook");
        const auto firebase = f.services->Names("Firebase");
        const bool tutorial = level == 6;
        EXPECT_EQ(fb.size(), tutorial ? 2u : 1u) << level;
        EXPECT_EQ(firebase.size(), tutorial ? 2u : 1u) << level;
        if (tutorial) {
            EXPECT_EQ(f.Sent()[3],
                      "Facebook:fb_mobile_tutorial_completion fb_content_id=complete "
                      "fb_success=1");
            EXPECT_EQ(firebase.back(), "tutorial_complete");
        }
    }
}

TEST(AnalyticsFanOut, FacebookActivatesOnceInitialisedAndFollowsTheSdkScreens) {
    struct Case {
        bool initialisedAtCreation;
        bool initialisedByInit;
        std::vector<std::string> lines;
        std::size_t activations;
    };
    // In turn: the SDK is up before the component exists, it comes up with the init answer, or the
    // answer arrives without success, which logs a line and activates nothing.
    for (const Case& c : {Case{true, true, {}, 1}, Case{false, true, {}, 1},
                          Case{false, false, {"Failed to Initialize the Facebook SDK"}, 0}}) {
        FakeServicesScope services;
        engine::MainThreadQueue::Clear();
        // Has to be set before the component is added, which reads it on creation: the first case
        // activates without a frame being run.
        services->facebookInitialized = c.initialisedAtCreation;
        engine::Scene scene;
        engine::Debug::Capture log;
        scene.CreateNode("AnalyticsManager")->AddComponent<FacebookManager>();
        if (!c.initialisedAtCreation) {
            ASSERT_TRUE(services->facebookInitAnswer);
            services->facebookInitialized = c.initialisedByInit;
            std::thread([&] { services->facebookInitAnswer(); }).join();
            EXPECT_TRUE(services->events.empty());
            scene.RunFrame(0.1f);
        }
        EXPECT_EQ(log.lines(), c.lines);
        EXPECT_EQ(services->Names("Facebook").size(), c.activations);
    }

    // The SDK's callback passes whether the game is shown: false stops time, true sets it going
    // again. The second call also leaves the process-wide time scale at 1 for later tests.
    FakeServicesScope services;
    engine::Scene scene;
    scene.CreateNode("AnalyticsManager")->AddComponent<FacebookManager>();
    ASSERT_TRUE(services->facebookHideGame);
    std::thread([&] { services->facebookHideGame(false); }).join();
    scene.RunFrame(0.1f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    services->facebookHideGame(true);
    scene.RunFrame(0.1f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// Creating the component does not initialise the service; the first frame does, and the second
// must not do it again.
TEST(AnalyticsFanOut, GameAnalyticsStartsBeforeItsFirstFrame) {
    Fixture f;
    EXPECT_EQ(f.services->gameAnalyticsInitialized, 0);
    f.scene.RunFrame(0.1f);
    f.scene.RunFrame(0.1f);
    EXPECT_EQ(f.services->gameAnalyticsInitialized, 1);
}

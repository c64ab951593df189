/*
 * Takes FirebaseRemoteConfigManager through its chain of setting defaults, fetching and
 * activating, with the test giving each of the service's answers through a callback that the fake
 * has stored. Answers come from another thread, and the manager takes its next step in the
 * following frame. Only a successful fetch leads to activation. Reading values is tested apart
 * from the chain, with the active values put straight into the fake.
 */
#include <gtest/gtest.h>

#include <thread>

#include "analytics/FirebaseRemoteConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "support/FakeServices.h"

using Client = engine::RemoteConfigClient;
using testing_support::FakeServicesScope;

namespace {

struct Fixture {
    FakeServicesScope services;
    engine::Scene scene;
    FirebaseRemoteConfigManager* remote;

    Fixture() {
        // A hand-over left in the shared queue by another test would otherwise run in this test's
        // first frame.
        engine::MainThreadQueue::Clear();
        remote = scene.CreateNode("GameValues")->AddComponent<FirebaseRemoteConfigManager>();
    }

    // Defaults set and answered; the fetch has been asked for.
    void StartFetch() {
        remote->InitializeFirebaseRemoteConfig();
        ASSERT_TRUE(services->defaultsAnswer);
        std::thread([&] { services->defaultsAnswer(); }).join();
        EXPECT_FALSE(services->fetchAnswer);  // the fetch waits for the main thread
        scene.RunFrame(0.1f);
        ASSERT_TRUE(services->fetchAnswer);
    }

    // StartFetch has to come first, as the fake has no fetch callback before it.
    void AnswerFetch(Client::FetchOutcome outcome) {
        std::thread([&] { services->fetchAnswer(outcome); }).join();
        scene.RunFrame(0.1f);
    }
};

}  // namespace

TEST(FirebaseRemoteConfigManager, EveryFetchOutcomeLogsItsLines) {
    using O = Client::FetchOutcome;
    using S = Client::LastFetchStatus;
    using R = Client::FetchFailureReason;
    // A fixed instant, so the expected text does not depend on when the test runs.
    const auto until = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 57);
    struct Case {
        O outcome;
        S status;
        R reason;
        std::vector<std::string> lines;
    };
    // The first line comes from the outcome, the second from the fetch information: a failure
    // names its reason, with the end time if throttled, and a pending fetch says so. The reason
    // Other has no second line.
    const std::vector<Case> cases = {
        {O::Faulted,
         S::Failure,
         R::Error,
         {"RemoteConfig: Fetch encountered an error.",
          "RemoteConfig: Fetch failed for unknown reason"}},
        {O::Faulted,
         S::Failure,
         R::Throttled,
         {"RemoteConfig: Fetch encountered an error.",
          "RemoteConfig: Fetch throttled until " + FirebaseRemoteConfigManager::FormatTime(until)}},
        {O::Faulted, S::Failure, R::Other, {"RemoteConfig: Fetch encountered an error."}},
        {O::Canceled,
         S::Pending,
         R::Other,
         {"RemoteConfig: Fetch canceled.", "RemoteConfig: Latest Fetch call still pending."}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.StartFetch();
        // Filled in before the answer, because the manager looks at it while handling the outcome.
        f.services->info.lastFetchStatus = c.status;
        f.services->info.failureReason = c.reason;
        f.services->info.throttledEndTime = until;
        // A value is there to be taken even though the fetch failed, so the 0 read below shows
        // that it was not activated.
        f.services->fetched = {{"load_level_array", "1"}};
        engine::Debug::Capture log;
        f.AnswerFetch(c.outcome);
        EXPECT_EQ(log.lines(), c.lines);
        EXPECT_FALSE(f.remote->remoteConfigFetched);
        EXPECT_FALSE(f.services->activateAnswer);  // nothing new is activated
        EXPECT_EQ(f.remote->GetRemoteConfigIntValue("load_level_array"), 0);
    }
}

TEST(FirebaseRemoteConfigManager, ASuccessfulFetchRaisesTheFlagAtOnceAndActivates) {
    Fixture f;
    EXPECT_EQ(f.remote->GetRemoteConfigIntValue("load_level_array"), 0);  // before Firebase
    f.StartFetch();
    // The manager asks for a cache of 12 hours, so an earlier fetch younger than that may be
    // reused.
    EXPECT_EQ(f.services->lastCacheExpiration, std::chrono::hours(12));
    f.services->info.lastFetchStatus = Client::LastFetchStatus::Success;
    // 90 seconds after the epoch is 00:01:30 in UTC, the time expected in the last log line.
    f.services->info.fetchTime = std::chrono::system_clock::time_point{} + std::chrono::seconds(90);
    f.services->fetched = {{"load_level_array", "1"}};
    engine::Debug::Capture log;
    f.AnswerFetch(Client::FetchOutcome::Completed);
    EXPECT_TRUE(f.remote->remoteConfigFetched);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"RemoteConfig: Fetch completed successfully!"});
    ASSERT_TRUE(f.services->activateAnswer);
    // The new value already answers here, before the activation has been confirmed. Only the
    // "loaded and ready" line waits for that.
    EXPECT_EQ(f.remote->GetRemoteConfigIntValue("load_level_array"), 1);

    std::thread([&] { f.services->activateAnswer(true); }).join();
    // Still one line after the thread has ended: the second is logged by the main thread, in the
    // next frame.
    EXPECT_EQ(log.lines().size(), 1u);
    f.scene.RunFrame(0.1f);
    EXPECT_EQ(log.lines().back(),
              "RemoteConfig: Remote data loaded and ready (last fetch time 1970-01-01T00:01:30Z).");
}

TEST(FirebaseRemoteConfigManager, ReadsAnswerTheServiceValueSafely) {
    Fixture f;
    struct Case {
        const char* text;
        std::int32_t asInt;
        bool asBool;
        float asFloat;
    };
    // 4294967297 is 2^32 + 1, so cutting it to 32 bits leaves 1. "1.5" is no integer text and
    // gives 0, though it reads as a float. "1" and "TRUE" count as true, but "2" does not.
    for (const Case& c : {Case{"1", 1, true, 1.0f}, Case{"2", 2, false, 2.0f},
                          Case{"4294967297", 1, false, 4294967297.0f}, Case{"1.5", 0, false, 1.5f},
                          Case{"abc", 0, false, 0.0f}, Case{"[1,2]", 0, false, 0.0f},
                          Case{"TRUE", 0, true, 0.0f}}) {
        f.services->active = {{"k", c.text}};
        EXPECT_EQ(f.remote->GetRemoteConfigIntValue("k"), c.asInt) << c.text;
        EXPECT_EQ(f.remote->GetRemoteConfigBoolValue("k"), c.asBool) << c.text;
        EXPECT_FLOAT_EQ(f.remote->GetRemoteConfigFloatValue("k"), c.asFloat) << c.text;
    }
    EXPECT_EQ(f.remote->GetRemoteConfigIntValue("unknown"), 0);
    // Takes away the fakes for the rest of the test, so this check has to stay last.
    engine::Services::Reset();  // no service at all: the local default answers
    EXPECT_EQ(f.remote->GetRemoteConfigIntValue("load_level_array"), 0);
}

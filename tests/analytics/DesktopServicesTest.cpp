#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/DesktopServices.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "support/GameScene.h"

using Client = engine::RemoteConfigClient;
using testing_support::TempDir;

namespace {

struct Fixture {
    TempDir dir;
    DesktopServices services{dir.path() / "analytics.jsonl", dir.path() / "remote.json"};

    Fixture() { engine::MainThreadQueue::Clear(); }

    // Fetches and returns the outcome, with the worker's log lines handed over.
    Client::FetchOutcome Fetch(std::chrono::seconds expiration = std::chrono::seconds(0)) {
        std::optional<Client::FetchOutcome> got;
        services.FetchAsync(expiration, [&](Client::FetchOutcome o) { got = o; });
        services.Drain();
        engine::MainThreadQueue::RunPending();
        return got.value_or(Client::FetchOutcome::Canceled);
    }
    void Activate() {
        services.ActivateAsync([](bool) {});
        services.Drain();
    }
};

}  // namespace

TEST(DesktopServices, EveryEventIsOneJsonLineWithTypedParameters) {
    Fixture f;
    f.services.LogEvent("level_end", {{"label", std::string("Lvl0001.1")},
                                      {"value", 0.5},
                                      {"loadLevelArray", std::int64_t{1} << 40}});
    f.services.LogAppEvent("fb_mobile_level_achieved", 2.0f, {});
    f.services.AddProgressionEvent(engine::GameAnalyticsClient::ProgressionStatus::Complete, "3",
                                   "2");
    std::ifstream in(f.dir.path() / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["service"], "Firebase");
    EXPECT_EQ(lines[0]["event"], "level_end");
    EXPECT_EQ(lines[0]["params"], nlohmann::json::parse(R"([
        {"name": "label", "type": "string", "value": "Lvl0001.1"},
        {"name": "value", "type": "double", "value": 0.5},
        {"name": "loadLevelArray", "type": "int64", "value": 1099511627776}])"));
    EXPECT_TRUE(lines[0]["time"].is_number());
    EXPECT_EQ(lines[1]["params"][0]["name"], "_valueToSum");
    EXPECT_EQ(lines[2]["service"], "GameAnalytics");
    EXPECT_EQ(lines[2]["params"][0]["value"], "Complete");
}

TEST(DesktopServices, AMissingOrBrokenFileIsAFailedFetchWithOneLine) {
    for (const char* content :
         {static_cast<const char*>(nullptr), "{\"load_level_array\": ", "[1, 2]"}) {
        Fixture f;
        if (content) std::ofstream(f.dir.path() / "remote.json") << content;
        engine::Debug::Capture log;
        EXPECT_EQ(f.Fetch(), Client::FetchOutcome::Faulted);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("Remote config: cannot read '"), std::string::npos);
        EXPECT_EQ(f.services.Info().lastFetchStatus, Client::LastFetchStatus::Failure);
        EXPECT_EQ(f.services.Info().failureReason, Client::FetchFailureReason::Error);
    }
}

TEST(DesktopServices, FetchedValuesAnswerOnlyOnceActivatedAndStrangeTypesReadSafely) {
    Fixture f;
    std::ofstream(f.dir.path() / "remote.json")
        << R"({"load_level_array": 1, "f": 2.5, "whole": 3.0, "b": true, "s": "7", "o": {"x": 1},
              "n": null})";
    std::optional<bool> defaultsSet;
    f.services.SetDefaultsAsync({{"load_level_array", "0"}, {"d", "9"}},
                                [&] { defaultsSet = true; });
    EXPECT_EQ(f.Fetch(), Client::FetchOutcome::Completed);
    EXPECT_TRUE(defaultsSet);
    EXPECT_EQ(f.services.Info().lastFetchStatus, Client::LastFetchStatus::Success);
    EXPECT_EQ(f.services.GetInt64("load_level_array"), 0);  // fetched, not yet active
    f.Activate();
    EXPECT_EQ(f.services.GetInt64("load_level_array"), 1);
    EXPECT_EQ(f.services.GetInt64("d"), 9);
    EXPECT_DOUBLE_EQ(f.services.GetDouble("f"), 2.5);
    EXPECT_EQ(f.services.GetInt64("f"), 0);
    EXPECT_EQ(f.services.GetInt64("whole"), 3);
    EXPECT_TRUE(f.services.GetBool("b"));
    EXPECT_EQ(f.services.GetInt64("s"), 7);
    EXPECT_EQ(f.services.GetInt64("o"), 0);
    EXPECT_FALSE(f.services.GetBool("o"));
    EXPECT_EQ(f.services.GetDouble("n"), 0.0);
    EXPECT_FALSE(f.services.GetString("missing"));

    // Within the cache expiration the file is not read again.
    std::ofstream(f.dir.path() / "remote.json") << R"({"load_level_array": 2})";
    EXPECT_EQ(f.Fetch(std::chrono::hours(12)), Client::FetchOutcome::Completed);
    f.Activate();
    EXPECT_EQ(f.services.GetInt64("load_level_array"), 1);
    EXPECT_EQ(f.Fetch(), Client::FetchOutcome::Completed);
    f.Activate();
    EXPECT_EQ(f.services.GetInt64("load_level_array"), 2);
}

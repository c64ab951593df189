/*
 * Runs the headless game with and without a remote config file and checks which level order it
 * picks. A load_level_array of 1 selects the second order, which opens with Level2; with no file
 * the first order opens with Level1. The log tells whether the fetch took part, and the first test
 * also reads the analytics events left in the data folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using testing_support::HeadlessRun;
using testing_support::TempDir;

namespace {

// The trailing space lets each test append its options directly.
const std::string kLevels = "--levels '" PARCELHOP_SOURCE_DIR "/tests/data/levels' ";

// Expects one JSON value per line. A malformed line is kept as a discarded value for the caller to
// notice, and a missing file gives an empty list.
std::vector<nlohmann::json> EventLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}

}  // namespace

TEST(RemoteConfigRun, ARemoteValueOfOneLoadsTheSecondOrderAndTheStartIsRecorded) {
    TempDir dir;
    std::ofstream(dir.path() / "remote_config.json") << R"({"load_level_array": 1})";
    const HeadlessRun run = HeadlessRun::Run(dir.path(), kLevels + "--seconds 2.5");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(run.Logged("Starting Firebase"));
    EXPECT_TRUE(run.Logged("Firebase ready to use"));
    EXPECT_TRUE(run.Logged("RemoteConfig: Fetch completed successfully!"));
    EXPECT_TRUE(run.Logged("RemoteConfig: Remote data loaded and ready (last fetch time "));
    EXPECT_TRUE(run.Logged("Remote Config: start level loading with fetch"));
    EXPECT_EQ(run.state["level"], "Level2");  // the first slot of the second order

    const auto lines = EventLines(dir.path() / "analytics.jsonl");
    // Points into lines, so that vector must stay unchanged while start is used. With several
    // progression events the last one would be kept.
    const nlohmann::json* start = nullptr;
    bool newInstall = false;
    for (const auto& l : lines) {
        // Comes before the lookups, because indexing a discarded value by key throws.
        ASSERT_FALSE(l.is_discarded());
        if (l["service"] == "GameAnalytics" && l["event"] == "progression") start = &l;
        if (l["service"] == "Firebase" && l["event"] == "newInstallEvent") newInstall = true;
    }
    ASSERT_NE(start, nullptr) << run.log;
    // params is an array, so the order of the three entries counts too.
    EXPECT_EQ((*start)["params"], nlohmann::json::parse(R"([
        {"name": "status", "type": "string", "value": "Start"},
        {"name": "progression01", "type": "string", "value": "1"},
        {"name": "progression02", "type": "string", "value": "1"}])"));
    EXPECT_GT((*start)["time"].get<double>(), 0.0);
    EXPECT_TRUE(newInstall);
}

TEST(RemoteConfigRun, WithoutTheFileNothingLooksLikeAnErrorAndTheFirstOrderLoads) {
    TempDir dir;
    const HeadlessRun run = HeadlessRun::Run(dir.path(), kLevels + "--seconds 2.5");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(run.Logged("Remote config: no file at '"));
    // A missing file is an ordinary case and must not be logged as a failed fetch.
    EXPECT_FALSE(run.Logged("RemoteConfig: Fetch encountered an error.")) << run.log;
    EXPECT_FALSE(run.Logged("RemoteConfig: Fetch failed for unknown reason")) << run.log;
    EXPECT_TRUE(run.Logged("Remote Config: start level loading without fetch"));
    EXPECT_EQ(run.state["level"], "Level1");
}

TEST(RemoteConfigRun, TheFileCanBeNamedOnTheCommandLine) {
    TempDir dir;
    // The name differs from the default remote_config.json, so Level2 can only come from the
    // option.
    const auto file = dir.path() / "elsewhere.json";
    std::ofstream(file) << R"({"load_level_array": 1})";
    const HeadlessRun run = HeadlessRun::Run(
        dir.path(), kLevels + "--seconds 2.5 --remote-config '" + file.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(run.Logged("Remote Config: start level loading with fetch"));
    EXPECT_EQ(run.state["level"], "Level2");
}

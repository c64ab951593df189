/*
 * Runs DesktopServices against real files in a temporary folder. Events are appended to one file
 * as JSON lines; the remote configuration is read from another by a worker, and its values answer
 * the getters only after a fetch and then an activation. The tests put links, folders, a FIFO,
 * malformed text and a full disk in the way, and check both the outcome and how many lines are
 * logged. Drain makes the worker's results visible before each check.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/DesktopServices.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "support/GameScene.h"

using Client = engine::RemoteConfigClient;
using testing_support::TempDir;

namespace {

// The services are declared after the folder, so they are destroyed first, while their files still
// have a place to be.
struct Fixture {
    TempDir dir;
    DesktopServices services{dir.path() / "analytics.jsonl", dir.path() / "remote.json"};

    Fixture() { engine::MainThreadQueue::Clear(); }

    // Fetches and returns the outcome (none while the fetch is unanswered), with the worker's
    // log lines handed over.
    std::optional<Client::FetchOutcome> Fetch(
        std::chrono::seconds expiration = std::chrono::seconds(0)) {
        // The callback writes into this local, so the worker has to be drained before the return.
        // Drain also precedes RunPending because the worker queues its log lines for the main
        // thread. The default expiration of zero makes each call read the file afresh.
        std::optional<Client::FetchOutcome> got;
        services.FetchAsync(expiration, [&](Client::FetchOutcome o) { got = o; });
        services.Drain();
        engine::MainThreadQueue::RunPending();
        return got;
    }
    void Activate() {
        services.ActivateAsync([](bool) {});
        services.Drain();
    }
};

}  // namespace

TEST(DesktopServices, EveryEventIsOneJsonLineWithTypedParameters) {
    Fixture f;
    // 1 << 40 is 1099511627776, past 32 bits, and must come back as an exact integer of type
    // int64.
    f.services.LogEvent("level_end", {{"label", std::string("Lvl0001.1")},
                                      {"value", 0.5},
                                      {"loadLevelArray", std::int64_t{1} << 40}});
    // There are no parameters here, so the value to sum becomes the first one, under the name
    // "_valueToSum".
    f.services.LogAppEvent("fb_mobile_level_achieved", 2.0f, {});
    f.services.AddProgressionEvent(engine::GameAnalyticsClient::ProgressionStatus::Complete, "3",
                                   "2");
    // Read back while the services are still alive and without a Drain: each line has to be in the
    // file by the time its call returns.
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

// No file is not a failure: the callback is not called and the status stays Pending, unlike the
// Faulted outcome that an unreadable file gives.
TEST(DesktopServices, AMissingFileLeavesTheFetchUnansweredWithOneQuietLine) {
    Fixture f;
    engine::Debug::Capture log;
    EXPECT_EQ(f.Fetch(), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Remote config: no file at '"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("the defaults apply"), std::string::npos);
    EXPECT_EQ(f.services.Info().lastFetchStatus, Client::LastFetchStatus::Pending);
}

TEST(DesktopServices, AHostileFileIsAFailedFetchWithOneLine) {
    // Deep enough to overflow a recursive parse, small enough to pass the size cap.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* line;
    };
    // The returned function keeps its own copy of the content, as the parameter is gone by the
    // time the case runs.
    auto text = [](std::string content) {
        return [content](const std::filesystem::path& p) { std::ofstream(p) << content; };
    };
    // The nested text is 60,007 bytes and the large one 70,009. The size cap has to lie between
    // them, or the nested case would be turned down for its size and never reach the depth check.
    const std::vector<Case> cases = {
        {"cut short", text("{\"load_level_array\": "), "Remote config: cannot read '"},
        {"not an object", text("[1, 2]"), "Remote config: cannot read '"},
        {"nested 30k deep", text("{\"k\": " + deep + "}"), "nested deeper than"},
        {"too large", text("{\"k\": \"" + std::string(70000, 'x') + "\"}"), "larger than"},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); },
         "not a plain file"},
        {"a FIFO", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); },
         "not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, since remote.json may have been left as a directory or a
        // FIFO by the one before.
        Fixture f;
        c.make(f.dir.path() / "remote.json");
        engine::Debug::Capture log;
        // An ordinary open of a FIFO for reading waits for a writer, and none comes here; the
        // worker would hang, and Drain with it.
        EXPECT_EQ(f.Fetch(), Client::FetchOutcome::Faulted);  // returns: a FIFO does not block
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
        EXPECT_EQ(f.services.Info().lastFetchStatus, Client::LastFetchStatus::Failure);
        EXPECT_EQ(f.services.Info().failureReason, Client::FetchFailureReason::Error);
    }
}

// 1e300 does not fit 64 bits, and converting it directly would be undefined behaviour in C++, so
// the integer read gives 0 while the double read keeps the value. The 30-digit integer is too long
// for the JSON parser's integer types, is held as a double and ends the same way.
TEST(DesktopServices, NumbersPastEveryRangeReadAsNoNumber) {
    Fixture f;
    std::ofstream(f.dir.path() / "remote.json")
        << R"({"big": 1e300, "small": -1e300, "int": 123456789012345678901234567890})";
    EXPECT_EQ(f.Fetch(), Client::FetchOutcome::Completed);
    f.Activate();
    EXPECT_EQ(f.services.GetInt64("big"), 0);
    EXPECT_EQ(f.services.GetInt64("small"), 0);
    EXPECT_DOUBLE_EQ(f.services.GetDouble("big"), 1e300);
    EXPECT_EQ(f.services.GetInt64("int"), 0);
}

TEST(DesktopServices, TheEventsFileIsAPlainFileAndAFailedWriteIsNoticedOnce) {
    Fixture f;
    const auto events = f.dir.path() / "analytics.jsonl";
    const auto victim = f.dir.path() / "victim.txt";
    std::ofstream(victim) << "keep";
    std::filesystem::create_symlink(victim, events);
    engine::Debug::Capture log;
    f.services.LogEvent("a", {});
    f.services.LogEvent("b", {});
    // The planted link is replaced by the events file; what it pointed at is untouched.
    EXPECT_EQ(log.Count("Analytics: cannot write"), 0u);
    // symlink_status looks at the name itself. A check that follows links would also pass if the
    // link were still there.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(events)));
    std::ifstream written(events);
    std::size_t lines = 0;
    for (std::string line; std::getline(written, line);)
        ++lines;
    EXPECT_EQ(lines, 2u);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");

    // A folder at the name: no events, and one line for it.
    std::filesystem::create_directories(f.dir.path() / "folder" / "analytics.jsonl");
    {
        DesktopServices s{f.dir.path() / "folder" / "analytics.jsonl",
                          f.dir.path() / "remote.json"};
        s.LogEvent("a", {});
        s.LogEvent("b", {});
    }
    EXPECT_EQ(log.Count("Analytics: cannot write"), 1u);

    // A write that fails (here: past the file size this process may write, as on a full disk)
    // is noticed once, not silently lost.
    {
        DesktopServices s{f.dir.path() / "full.jsonl", f.dir.path() / "remote.json"};
        // This first event goes in whole, and its size on disk is the base for the limit below.
        s.LogEvent("a", {});
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        // Writing past the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write fail with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Eight more bytes are too few for a second line, so the write stops part way through it.
        // Only the soft limit is lowered; the hard one stays, so the old value can be set again.
        small.rlim_cur = std::filesystem::file_size(f.dir.path() / "full.jsonl") + 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
        s.LogEvent("b", {});
        // A second loss under the same limit, which must not add a second log line.
        s.LogEvent("c", {});
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        // The path is part of the text counted, because the same capture already holds the line
        // about the folder above.
        EXPECT_EQ(log.Count("Analytics: cannot write '" + (f.dir.path() / "full.jsonl").string()),
                  1u);
        std::ifstream written(f.dir.path() / "full.jsonl");
        std::vector<std::string> kept;
        for (std::string line; std::getline(written, line);)
            kept.push_back(line);
        ASSERT_EQ(kept.size(), 1u);  // the line cut short was taken back
        EXPECT_FALSE(nlohmann::json::parse(kept[0], nullptr, false).is_discarded());
    }
}

// Follows values from defaults through fetch to activation, then reads each JSON type through
// getters of another type.
TEST(DesktopServices, FetchedValuesAnswerOnlyOnceActivatedAndStrangeTypesReadSafely) {
    Fixture f;
    std::ofstream(f.dir.path() / "remote.json")
        << R"({"load_level_array": 1, "f": 2.5, "whole": 3.0, "b": true, "s": "7", "o": {"x": 1},
              "n": null})";
    // Empty until the callback runs, which has happened once Fetch has drained the worker.
    std::optional<bool> defaultsSet;
    f.services.SetDefaultsAsync({{"load_level_array", "0"}, {"d", "9"}},
                                [&] { defaultsSet = true; });
    EXPECT_EQ(f.Fetch(), Client::FetchOutcome::Completed);
    EXPECT_TRUE(defaultsSet);
    EXPECT_EQ(f.services.Info().lastFetchStatus, Client::LastFetchStatus::Success);
    EXPECT_EQ(f.services.GetInt64("load_level_array"), 0);  // fetched, not yet active
    f.Activate();
    EXPECT_EQ(f.services.GetInt64("load_level_array"), 1);
    // This key is in the defaults alone, so activating fetched values does not remove defaults
    // they lack. Its text "9" reads as a number.
    EXPECT_EQ(f.services.GetInt64("d"), 9);
    EXPECT_DOUBLE_EQ(f.services.GetDouble("f"), 2.5);
    // 2.5 is not whole and reads as 0, while 3.0 is whole and reads as 3. Text is parsed, so "7"
    // gives 7. Objects and null read as 0 or false, and an unknown key gives no string.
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
    // With an expiration of zero the earlier fetch counts as stale, so this call reads the 2.
    EXPECT_EQ(f.Fetch(), Client::FetchOutcome::Completed);
    f.Activate();
    EXPECT_EQ(f.services.GetInt64("load_level_array"), 2);
}

// When the events file is full it becomes the ".1" file, replacing the one before, and a new one
// is begun. The two together hold the newest events.
TEST(DesktopServices, TheEventsFileIsARingOfTwoBoundedFilesOfWholeLines) {
    Fixture f;
    const auto events = f.dir.path() / "analytics.jsonl";
    const auto older = f.dir.path() / "analytics.jsonl.1";
    // A link planted at the older name is replaced, never written through.
    const auto victim = f.dir.path() / "victim.txt";
    std::ofstream(victim) << "keep";
    std::filesystem::create_symlink(victim, older);
    // Forty lines of about 100 bytes come to some 4000, so the files change places several times.
    constexpr std::uintmax_t kLimit = 600;
    f.services.SetEventsLimit(kLimit);
    for (int i = 0; i < 40; ++i)
        f.services.LogEvent("event", {{"n", std::int64_t{i}}});

    // Parsing throws on a line cut short, so reading the numbers also proves that the lines are
    // whole.
    const auto numbers = [](const std::filesystem::path& file) {
        std::vector<std::int64_t> n;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            n.push_back(nlohmann::json::parse(line)["params"][0]["value"].get<std::int64_t>());
        return n;
    };
    EXPECT_LE(std::filesystem::file_size(events), kLimit);
    EXPECT_LE(std::filesystem::file_size(older), kLimit);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(older)));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    // The newest events, in order and without a gap, across the two files.
    std::vector<std::int64_t> kept = numbers(older);
    const std::vector<std::int64_t> current = numbers(events);
    ASSERT_FALSE(current.empty());
    // The older file was full to within a line (about 100 bytes here).
    EXPECT_GE(std::filesystem::file_size(older), kLimit - 150);
    // The older file comes first, as its events were logged before those in the current one.
    kept.insert(kept.end(), current.begin(), current.end());
    // The last event is 39. With eight kept, for example, index 0 must hold 40 - 8 + 0 = 32 and
    // index 7 must hold 39.
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], 40 - std::int64_t(kept.size()) + std::int64_t(i));

    // A file left by an earlier run counts towards the limit.
    DesktopServices again{events, f.dir.path() / "remote.json"};
    // The limit belongs to the object, not to the file, so the second one has to be given it
    // again.
    again.SetEventsLimit(kLimit);
    again.LogEvent("event", {{"n", std::int64_t{40}}});
    EXPECT_LE(std::filesystem::file_size(events), kLimit);
    EXPECT_EQ(numbers(events).back(), 40);

    // No room for the older file (a folder at its name): the full one starts afresh, with a
    // line saying so, and the events go on.
    const auto blocked = f.dir.path() / "blocked.jsonl";
    // A file cannot be renamed over a directory, so the full events file has nowhere to go.
    std::filesystem::create_directories(f.dir.path() / "blocked.jsonl.1");
    engine::Debug::Capture log;
    DesktopServices s{blocked, f.dir.path() / "remote.json"};
    s.SetEventsLimit(kLimit);
    // Ten lines of about 100 bytes overflow one file of 600 but not two, so the file starts afresh
    // once and one line is logged.
    for (int i = 0; i < 10; ++i)
        s.LogEvent("event", {{"n", std::int64_t{i}}});
    EXPECT_LE(std::filesystem::file_size(blocked), kLimit);
    EXPECT_EQ(numbers(blocked).back(), 9);
    EXPECT_EQ(log.Count("its events are dropped"), 1u);
    EXPECT_EQ(log.Count("Analytics: cannot write"), 0u);
}

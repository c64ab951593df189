/*
 * Tests the levels command-line tool and the shipped levels from outside, by running real
 * programs. Tool() runs the tool through the shell and hands back its exit code and printed text,
 * which the first two tests compare with the message expected for each faulty sketch. The last two
 * feed recorded solutions to a headless run of the game, one level at a time and then all in a
 * row, and read the final state it reports.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "level/LevelAssetFile.h"
#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using testing_support::HeadlessRun;
using testing_support::TempDir;

namespace {

const std::string kSketches = PARCELHOP_SOURCE_DIR "/tests/data/sketches/";

// exitCode is -1 when the command did not end normally, which matches none of the codes the tests
// expect.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Each call overwrites tool.txt in the given directory, so the text is read back before returning
// and a build's output is not lost to the check that follows.
ToolRun Tool(const TempDir& dir, const std::string& args) {
    const auto out = dir.path() / "tool.txt";
    // Paths are put in single quotes so that spaces survive the shell. 2>&1 comes after the file
    // redirection, so error messages land in the same file.
    const std::string cmd =
        std::string("'") + PARCELHOP_LEVELS_BINARY + "' " + args + " > '" + out.string() + "' 2>&1";
    // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only when
    // WIFEXITED holds.
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, HeadlessRun::Slurp(out)};
}

}  // namespace

// A broken level is found broken, each with its own reason, and `check` says so by its exit.
TEST(LevelTool, CheckFindsBrokenLevelsBrokenWithTheirReason) {
    const struct {
        const char* sketch;
        const char* reason;
    } cases[] = {
        {"unreachable-package.txt", "package 'Package2_1' at (2, 0, 1) is never reached"},
        {"ten-packages.txt", "10 packages: a level holds at most nine"},
        {"misaligned-coaster.txt",
         "coaster piece 'CoasterPath0' of section 1 ends at (0, 0, 9), where no tile of "
         "section 2 adjoins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sketch);
        TempDir dir;
        const std::string asset = (dir.path() / "level.json").string();
        const ToolRun built = Tool(dir, "build '" + kSketches + c.sketch + "' -o '" + asset + "'");
        // The build has to succeed: these faults are left for check to find, and without an asset
        // there would be nothing to check.
        ASSERT_EQ(built.exitCode, 0) << built.output;
        const ToolRun checked = Tool(dir, "check '" + asset + "'");
        EXPECT_EQ(checked.exitCode, 1);
        EXPECT_NE(checked.output.find(std::string("FAIL: ") + c.reason), std::string::npos)
            << checked.output;
    }
}

// Bad sketches name file, line and column, exit non-zero and leave the old asset untouched.
TEST(LevelTool, ABadSketchIsReportedWhereItIsAndWritesNothing) {
    // The expected text has the form file:line:column: message. A sketch that cannot be opened has
    // no position and reports 0:0.
    const struct {
        const char* sketch;
        const char* where;
    } cases[] = {
        {"unknown-character.txt", "unknown-character.txt:7:4: unknown legend character 'x'"},
        {"bad-link.txt", "bad-link.txt:3:21: no piece 'q' in the pieces of any section"},
        {"windmill-beside-path.txt",
         "windmill-beside-path.txt:11:5: a windmill beside the path would hide it from the camera"},
        {"no-such-sketch.txt", "no-such-sketch.txt:0:0: cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sketch);
        TempDir dir;
        const auto asset = dir.path() / "level.json";
        // The temporary stream closes at the end of the statement, so "old" is on disk before the
        // tool starts.
        std::ofstream(asset) << "old";
        const ToolRun built =
            Tool(dir, "build '" + kSketches + c.sketch + "' -o '" + asset.string() + "'");
        EXPECT_EQ(built.exitCode, 1);
        EXPECT_NE(built.output.find(c.where), std::string::npos) << built.output;
        EXPECT_EQ(HeadlessRun::Slurp(asset), "old");
        // The build writes to this name before renaming, so a leftover would mean an unfinished
        // write.
        EXPECT_FALSE(std::filesystem::exists(asset.string() + ".tmp"));
    }
}

// Every shipped level, played from a fresh start by the shortest solution that check recorded
// for it, ends with every package delivered and the end-level menu open.
TEST(ShippedLevels, EachRecordedSolutionPlaysItsLevelToTheEndLevelMenu) {
    const std::filesystem::path levels = PARCELHOP_SOURCE_DIR "/assets/levels";
    std::ifstream in(levels / "orders.json");
    const auto orders = nlohmann::json::parse(in);
    int played = 0;
    for (std::size_t n = 0; n < orders["loadGameLevels0"].size(); ++n) {
        const auto& slot = orders["loadGameLevels0"][n];
        // A slot without a file name is passed over and the loop goes on, so n still matches the
        // slot's own level number.
        if (!slot.is_string()) continue;
        const std::filesystem::path asset = levels / slot.get<std::string>();
        SCOPED_TRACE(asset.string());
        const auto level = LevelAssetFile::Read(asset);
        ASSERT_TRUE(level);
        int packages = 0;
        for (const auto& r : level->levelObjectList)
            packages += r.levelObjectType == LevelObjectType::package;
        // For an asset x.json this is solutions/x.txt. filename() returns a copy, so asset itself
        // keeps its extension.
        const auto solution = levels / "solutions" / asset.filename().replace_extension(".txt");
        ASSERT_TRUE(std::filesystem::exists(solution));

        TempDir dir;
        // Slots count from 0 and levels from 1: slot 0 starts level 1.
        const HeadlessRun run = HeadlessRun::Run(
            dir.path(), "--start-level " + std::to_string(n + 1), HeadlessRun::Slurp(solution));
        ASSERT_EQ(run.exitCode, 0) << run.log;
        EXPECT_EQ(run.state["levelNumber"], n + 1);
        EXPECT_EQ(run.state["player"]["packagesDelivered"], packages);
        EXPECT_EQ(run.state["player"]["animatorState"], "Dance");
        EXPECT_EQ(run.state["menus"]["endLevel"], true);
        ++played;
    }
    // Keeps the test from passing when the order list is empty or holds few levels.
    EXPECT_GE(played, 6);
}

// The whole game in one run: level 1 to the last by the recorded solutions, each end-level menu
// passed, and on to the message menu that asks for a rating.
TEST(ShippedLevels, TheWholeGamePlaysThroughToTheMessageMenu) {
    const std::filesystem::path levels = PARCELHOP_SOURCE_DIR "/assets/levels";
    TempDir dir;
    const HeadlessRun run = HeadlessRun::Run(
        dir.path(), "", HeadlessRun::Slurp(levels / "solutions" / "playthrough.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.log;
    std::ifstream in(levels / "orders.json");
    const auto orders = nlohmann::json::parse(in);
    int count = 0;
    // Counts the levels up to the first slot without a file name; the size is tested first so that
    // the index stays in range.
    while (count < static_cast<int>(orders["loadGameLevels0"].size()) &&
           orders["loadGameLevels0"][count].is_string())
        ++count;
    // Passing the last level still moves the number on, so after six levels both this and the
    // saved number are 7.
    EXPECT_EQ(run.state["levelNumber"], count + 1);
    EXPECT_EQ(run.state["menus"]["message"], true);
    EXPECT_EQ(run.state["menus"]["messageMenuMessage"], 1);
    EXPECT_EQ(run.state["gameValues"]["savedLevelNumber"], count + 1);
    // The log shows that each level was really played to its end, which the final state alone
    // would not.
    for (int n = 1; n <= count; ++n)
        EXPECT_TRUE(run.Logged("Level " + std::to_string(n) + " Sec 3 completed")) << n;
}

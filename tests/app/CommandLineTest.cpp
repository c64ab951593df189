/*
 * Feeds argument lists to the command line parser and checks three outcomes: refused while parsing
 * with a reason given, accepted with the values stored, or accepted and then refused by CheckPaths
 * because of what is on disk. The last test builds a scratch folder of unusable paths and hands
 * some of them to the input script loader as well, which reports failure the same way, through a
 * false result and an error string.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/backend/headless/InputScript.h"

namespace {

// The pointers in argv lead into the strings of args, which is taken by value so that the buffers
// are writable and stay alive until the parser returns.
std::optional<CommandLine> Parse(std::vector<std::string> args, std::string* error) {
    // The name has to go in before any pointer is taken, because inserting moves the strings and
    // would leave earlier pointers stale. It fills argv[0], so the options under test start at
    // index 1.
    args.insert(args.begin(), "parcelhop");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

TEST(CommandLine, ValuesThatCouldNeverFinishOrAreUndefinedAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--dt", "1e-50"},  // zero as a float: time would never move
        {"--dt", "0"},
        {"--dt", "5"},
        {"--frames", "1e30"},  // past any integer
        {"--frames", "-1"},
        {"--frames", "2.5"},
        {"--seconds", "1e308"},
        {"--seconds", "inf"},
        {"--seconds", "nan"},
        {"--at", "1e308"},
        {"--start-level", "214748365"},
        {"--start-level", "0"},
        {"--headless", "--screenshot", "shot.png"},
        {"--screenshot", "shot.png", "--headless"},
        {"--audio-out", "run.wav"},  // a window plays through the device, in real time
        {"--headless", "--audio-out"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        // Fresh for each row, so a message left by the previous row cannot satisfy the check that
        // this refusal gave a reason.
        std::string error;
        EXPECT_FALSE(Parse(args, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLine, SaneValuesAreTaken) {
    std::string error;
    const auto cl = Parse({"--headless", "--dt", "0.01", "--frames", "100000000", "--seconds",
                           "86400", "--start-level", "100000000"},
                          &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_FLOAT_EQ(cl->dt, 0.01f);
    EXPECT_EQ(cl->frames, 100000000);
    EXPECT_EQ(cl->startLevel, 100000000);
    // The file option comes before --headless here, so whether the two go together can only be
    // judged once the whole line has been read.
    const auto rendered = Parse({"--audio-out", "run.wav", "--headless"}, &error);
    ASSERT_TRUE(rendered) << error;
    EXPECT_EQ(rendered->audioOut, "run.wav");
}

TEST(CommandLine, FilesAndFoldersThatCannotServeAreRefusedBeforeTheRun) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "parcelhop-commandline-paths";
    // Clears what an interrupted run may have left; mkfifo, for one, fails on a name that already
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    // 2 << 20 is 2097152 bytes, twice the mebibyte a script may have. The temporary stream closes
    // at the end of the statement, so the full size is on disk before the loader looks.
    std::ofstream(dir / "script.txt") << std::string(2 << 20, '#');
    ::mkfifo((dir / "fifo.txt").c_str(), 0600);
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--levels", (dir / "missing").string()}, "is not a folder"},
        {{"--levels", (dir / "levels").string()}, "holds no orders.json"},
        {{"--state-out", (dir / "missing" / "state.json").string()}, "there is no folder"},
        {{"--state-out", dir.string()}, "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        std::string error;
        const auto cl = Parse(c.args, &error);
        // Parsing takes these paths as they are; the refusal has to come from CheckPaths.
        ASSERT_TRUE(cl) << error;
        EXPECT_FALSE(cl->CheckPaths(&error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // Scripts: only a plain file of at most a mebibyte, and a FIFO does not block.
    for (const auto& [file, mentions] :
         {std::pair{dir, "not a plain file"}, std::pair{dir / "fifo.txt", "not a plain file"},
          std::pair{dir / "script.txt", "larger than"},
          std::pair{dir / "none.txt", "cannot open"}}) {
        std::string error;
        EXPECT_FALSE(engine::InputScript::Load(file.string(), &error));
        EXPECT_NE(error.find(mentions), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

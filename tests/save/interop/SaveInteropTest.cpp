/*
 * Runs small C# programs under Mono and compares their view of a save with that of the reader and
 * writer here. The suite compiles the interop program once into a temporary folder, and each test
 * then passes files to and from it through Run, which leaves the program's error output in
 * stderr.txt for the failure messages. Records supplies the values for both directions, and
 * Describe gives the text form in which they are exchanged. A last test regenerates the committed
 * samples and compares them with the stored files.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "save/nrbf/SavedGameReader.h"
#include "save/nrbf/SavedGameWriter.h"

// Checks the save file against .NET's own BinaryFormatter (Mono): it must read what we write,
// and we must read, and write byte for byte, what it writes.
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using nrbf::SavedGameRecord;

namespace {

// Walks the entries of PATH without starting anything. An unset PATH acts as an empty one, and
// empty entries, which a shell would take as the current folder, are passed over.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A missing file gives an empty string, so a failure message can use this even if no command has
// run.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Bytes ReadBytes(const fs::path& path) {
    const std::string text = ReadText(path);
    return Bytes(text.begin(), text.end());
}

// These are the spellings .NET uses when it prints and parses a Boolean.
std::string Bool(bool b) {
    return b ? "True" : "False";
}

// The record as the interop program prints and parses it.
std::string Describe(const SavedGameRecord& r) {
    // Null and empty must stay distinct: a null list prints as (null), an empty one as nothing,
    // and {3, 1, 6} as 3,1,6.
    std::string hats = "(null)";
    if (r.earnedPlayerHats) {
        hats.clear();
        for (std::int32_t h : *r.earnedPlayerHats)
            hats += (hats.empty() ? "" : ",") + std::to_string(h);
    }
    return "gameDataRevision=" + std::to_string(r.gameDataRevision) + "\n" +
           "soundDisabled=" + Bool(r.soundDisabled) + "\n" +
           "vibrationDisabled=" + Bool(r.vibrationDisabled) + "\n" +
           "noShowAds=" + Bool(r.noShowAds) + "\n" +
           "startingAppRev=" + r.startingAppRev.value_or("(null)") + "\n" +
           "savedLevelNumber=" + std::to_string(r.savedLevelNumber) + "\n" +
           "levSecProgress=" + std::to_string(r.levSecProgress) + "\n" +
           "playerCoins=" + std::to_string(r.playerCoins) + "\n" +
           "tutorialEventSent=" + Bool(r.tutorialEventSent) + "\n" +
           "playerHat=" + std::to_string(r.playerHat) + "\n" + "earnedPlayerHats=" + hats + "\n";
}

struct Sample {
    SavedGameRecord record;
    // The backing array grows 0, 4, 8, 16, so three hats give 4 and nine give 16. The stream holds
    // the whole array, so a wrong capacity changes the bytes.
    std::int32_t listCapacity;  // as List<T>.Add leaves it
};

std::vector<Sample> Records() {
    SavedGameRecord full;
    full.soundDisabled = full.noShowAds = full.tutorialEventSent = true;
    full.startingAppRev = "1.2.3";
    full.savedLevelNumber = 7;
    full.levSecProgress = 72;
    full.playerCoins = 1234;
    full.playerHat = 6;
    full.earnedPlayerHats = std::vector<std::int32_t>{3, 1, 6};

    SavedGameRecord fresh;
    fresh.startingAppRev = "1.0.0";
    fresh.savedLevelNumber = 1;
    fresh.earnedPlayerHats = std::vector<std::int32_t>{};

    // Left at its defaults, so both the version string and the hat list are null.
    SavedGameRecord nulls;

    SavedGameRecord many;
    many.vibrationDisabled = true;
    // The text takes 211 bytes in UTF-8, more than the 127 that a one-byte length prefix can
    // express, and includes a two-byte and a four-byte character.
    many.startingAppRev = std::string(200, 'r') + " caf\xc3\xa9 \xf0\x9f\x8e\xa9";
    many.gameDataRevision = -7;
    many.savedLevelNumber = INT32_MAX;
    many.levSecProgress = INT32_MIN;
    many.playerCoins = 99999;
    many.playerHat = 7;
    many.earnedPlayerHats = std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 7};  // 9: capacity 16
    return {{full, 4}, {fresh, 0}, {nulls, 0}, {many, 16}};
}

class SaveInteropTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Without the tools dir_ stays empty, which tells TearDownTestSuite that there is nothing
        // to remove; SetUp then skips or fails each test.
        if (!OnPath("mcs") || !OnPath("mono")) return;
        dir_ = fs::temp_directory_path() / ("parcelhop-interop-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const fs::path source =
            fs::path(PARCELHOP_SOURCE_DIR) / "tests" / "save" / "interop" / "SaveInterop.cs";
        // The output name matters: the assembly is named after it, and the formatter writes the
        // assembly name into the stream, where the byte comparison would notice a change.
        compiled_ = Run("mcs -out:" + (dir_ / "Parcelhop.exe").string() + " " + source.string());
    }
    static void TearDownTestSuite() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    void SetUp() override {
        if (!OnPath("mcs") || !OnPath("mono")) {
            // CI installs mono, so there a missing one is a fault rather than a reason to skip.
            if (std::getenv("PARCELHOP_REQUIRE_INTEROP")) FAIL() << "mcs and mono are not on PATH";
            GTEST_SKIP() << "mcs and mono are not on PATH";
        }
        ASSERT_TRUE(compiled_) << "mcs could not build the interop program: "
                               << ReadText(dir_ / "stderr.txt");
    }

    // Each call overwrites both output files, so stderr.txt describes the latest command only. Any
    // exit status but 0 counts as failure.
    static bool Run(const std::string& command) {
        const std::string quiet = command + " >" + (dir_ / "stdout.txt").string() + " 2>" +
                                  (dir_ / "stderr.txt").string();
        return std::system(quiet.c_str()) == 0;
    }

    static bool Mono(const std::string& args) {
        return Run("mono " + (dir_ / "Parcelhop.exe").string() + " " + args);
    }

    // Static because the suite's set-up runs before any fixture object exists and each test gets a
    // new object.
    static inline fs::path dir_;
    static inline bool compiled_ = false;
};

}  // namespace

TEST_F(SaveInteropTest, DotNetReadsWhatWeWrite) {
    const fs::path save = dir_ / "ours.save", out = dir_ / "read.txt";
    for (const auto& [r, capacity] : Records()) {
        SCOPED_TRACE(Describe(r));
        const Bytes bytes = nrbf::WriteSavedGame(r);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Mono opens it.
        std::ofstream(save, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        ASSERT_TRUE(Mono("read " + save.string() + " " + out.string()))
            << ReadText(dir_ / "stderr.txt");
        std::string expected = Describe(r);
        // The interop program reports the capacity it finds after reading. A null list has none,
        // so the line is then absent.
        if (r.earnedPlayerHats) expected += "listCapacity=" + std::to_string(capacity) + "\n";
        EXPECT_EQ(ReadText(out), expected);
    }
}

TEST_F(SaveInteropTest, WeReadAndReproduceWhatDotNetWrites) {
    const fs::path values = dir_ / "values.txt", save = dir_ / "theirs.save";
    for (const auto& [r, capacity] : Records()) {
        SCOPED_TRACE(Describe(r));
        std::ofstream(values, std::ios::binary) << Describe(r);
        ASSERT_TRUE(Mono("write " + values.string() + " " + save.string()))
            << ReadText(dir_ / "stderr.txt");
        const Bytes theirs = ReadBytes(save);
        const auto result = nrbf::ReadSavedGame(theirs);
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(*result.record, r);
        // Writes the original record, not the one just read, so the writer is checked on its own.
        // Equality covers ids, record order and the unused array slots.
        EXPECT_EQ(nrbf::WriteSavedGame(r), theirs);
    }
}

TEST_F(SaveInteropTest, CommittedSamplesAreWhatDotNetWrites) {
    const fs::path data = fs::path(PARCELHOP_SOURCE_DIR) / "tests" / "data" / "nrbf";
    const fs::path out = dir_ / "samples";
    fs::create_directories(out);
    // The samples carry the library name nrbfcheck, which comes from this output name.
    ASSERT_TRUE(Run("mcs -out:" + (dir_ / "nrbfcheck.exe").string() + " " +
                    (data / "MakeSamples.cs").string()))
        << ReadText(dir_ / "stderr.txt");
    ASSERT_TRUE(Run("mono " + (dir_ / "nrbfcheck.exe").string() + " " + out.string()))
        << ReadText(dir_ / "stderr.txt");
    for (const char* name : {"default", "full", "nulls", "full-parcelhop"}) {
        SCOPED_TRACE(name);
        for (const char* ext : {".save", ".json"}) {
            const std::string file = std::string(name) + ext;
            // Checked first, because two missing files would both read as empty and compare equal.
            ASSERT_TRUE(fs::exists(data / file)) << "missing fixture " << data / file;
            EXPECT_EQ(ReadBytes(out / file), ReadBytes(data / file));
        }
    }
}

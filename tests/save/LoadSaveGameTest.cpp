/*
 * Exercises saving and loading against real files in a temporary folder made for each test. The
 * fixture points the application's data path at that folder and puts a live GameValues in a scene;
 * a test then changes those values, calls LoadSaveGame, and checks the files, the returned state,
 * the log and the player's notice. Writes finish in the background, so a test that expects one
 * calls WaitForWrites, or ReadSaved which does so, before it looks at the disk. The saving and
 * readOnly flags, the data path and the pending notice are global, so TearDown puts them back.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "common/PlayerNotices.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"
#include "save/SaveFileIo.h"
#include "save/nrbf/NrbfSamples.h"
#include "save/nrbf/SavedGameReader.h"
#include "save/nrbf/SavedGameWriter.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A file that is missing or cannot be opened reads as an empty vector without failing, so callers
// compare the result with the contents they expect.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Old contents are truncated, and the stream closes on return, so the code under test can open the
// file straight away. An empty vector leaves a file of zero bytes.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

Bytes TextBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

class LoadSaveGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("parcelhop-save-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so leftovers of an aborted run go first; an old save in
        // the folder would turn a new install into a load.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        previousDataPath_ = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(dir_.string());
        // Stops the test if an earlier GameValues is still registered, before Restart adds
        // another.
        ASSERT_EQ(GameValues::instance, nullptr);
        Restart();
    }

    // The wait comes first: a write still pending could otherwise land in the folder while it is
    // being removed. The flags are cleared here because some tests leave them set, and a set flag
    // would make the next test's saves do nothing.
    void TearDown() override {
        LoadSaveGame::WaitForWrites();
        engine::Application::SetPersistentDataPath(previousDataPath_);
        LoadSaveGame::saving = false;
        LoadSaveGame::readOnly = false;
        PlayerNotices::Reset();
        fs::remove_all(dir_);
    }

    // A fresh run: the old values go, new ones start with the component's start values.
    void Restart() {
        // SetUp calls this with no values yet, so there is nothing to destroy. Later calls run one
        // frame after Destroy, so that the old component is gone before the new one registers
        // itself. The static flags and notices of LoadSaveGame are not touched, unlike in a real
        // restart.
        if (values_) {
            scene_.Destroy(values_->node());
            scene_.RunFrame(1.0f / 60);
        }
        values_ = scene_.CreateNode("GameValues")->AddComponent<GameValues>();
        ASSERT_EQ(GameValues::instance, values_);
    }

    fs::path SavePath() const { return dir_ / "Parcelhop.save"; }

    // Waits for pending writes, so it sees the result of the latest save request. If the file does
    // not parse, the test is marked as failed and a default record comes back, which lets the
    // caller's own checks still run.
    nrbf::SavedGameRecord ReadSaved() const {
        LoadSaveGame::WaitForWrites();
        const auto result = nrbf::ReadSavedGame(ReadBytes(SavePath()));
        EXPECT_TRUE(result) << result.error;
        return result.record.value_or(nrbf::SavedGameRecord{});
    }

    // Directory order is unspecified, so the names are sorted; callers take the last one as the
    // newest file kept aside.
    std::vector<fs::path> KeptFiles() const {
        std::vector<fs::path> kept;
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.path().filename().string().starts_with("Parcelhop.save.unreadable-")) {
                kept.push_back(e.path());
            }
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    fs::path dir_;
    std::string previousDataPath_;
    engine::Scene scene_;
    // Owned by scene_ through its node. Restart replaces it, so a copy of the pointer must not be
    // used after that call.
    GameValues* values_ = nullptr;
};

}  // namespace

TEST_F(LoadSaveGameTest, FirstStartIsANewInstallThatSavesLevelOneAndTheVersion) {
    values_->playerCoins = 40;  // a start value: kept and saved
    EXPECT_EQ(LoadSaveGame::LoadGame(), "NewInstall");
    LoadSaveGame::WaitForWrites();
    ASSERT_TRUE(fs::exists(SavePath()));
    const auto saved = ReadSaved();
    EXPECT_EQ(saved.savedLevelNumber, 1);
    EXPECT_EQ(saved.startingAppRev, engine::Application::version());
    EXPECT_EQ(saved.playerCoins, 40);
    EXPECT_EQ(saved.earnedPlayerHats, std::vector<std::int32_t>{});
    EXPECT_EQ(values_->startingAppRev, engine::Application::version());
    // The temporary file must have become the save, not been left beside it.
    EXPECT_FALSE(fs::exists(SaveFileIo::TemporaryPathFor(SavePath())));
}

TEST_F(LoadSaveGameTest, SecondStartGetsEveryFieldBack) {
    LoadSaveGame::LoadGame();
    values_->gameDataRevision = 5;
    values_->soundDisabled = true;
    values_->vibrationDisabled = true;
    values_->noShowAds = true;
    values_->startingAppRev = "0.9.1";
    values_->savedLevelNumber = 12;
    // Follows the level x 10 + section form: level 12, section 2 gives 122.
    values_->levSecProgress = 122;
    values_->playerCoins = 3456;
    values_->tutorialEventSent = true;
    values_->playerHat = PlayerHats::voodooMask;
    values_->earnedPlayerHats = {PlayerHats::top, PlayerHats::voodooMask, PlayerHats::headbag,
                                 PlayerHats::crown01, PlayerHats::coonskin};
    LoadSaveGame::SaveGameData(*values_);
    // Saving resets the revision of the live values, here from 5 to 0. The expected data is
    // therefore copied after the save; a copy taken before it would hold 5 and never match the
    // file.
    EXPECT_EQ(values_->gameDataRevision, 0);
    const GameData expected(*values_);

    Restart();
    EXPECT_EQ(LoadSaveGame::LoadGame(), "SaveGameLoaded");
    EXPECT_EQ(GameData(*values_), expected);
    const auto data = LoadSaveGame::LoadGameData();
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, expected);
}

// Zero bytes count as no save at all, not as a damaged one, so no copy is kept aside.
TEST_F(LoadSaveGameTest, EmptyFileIsANewInstall) {
    WriteBytes(SavePath(), {});
    EXPECT_FALSE(LoadSaveGame::LoadGameData());
    EXPECT_EQ(LoadSaveGame::LoadGame(), "NewInstall");
    EXPECT_EQ(ReadSaved().savedLevelNumber, 1);
    EXPECT_TRUE(KeptFiles().empty());
}

TEST_F(LoadSaveGameTest, RepairsLevelNumberAndNullsOnLoad) {
    // Level 214748365 is the smallest whose tenfold, 2147483650, passes INT32_MAX (2147483647).
    // The cap of 100000000 gives 1000000000, which leaves ample room for the section. At the low
    // end, anything below 1 becomes 1.
    struct Case {
        std::int32_t level;
        std::int32_t loaded;
    };
    // Past the last possible level: held there, so level x 10 + section cannot overflow.
    for (const Case c : {Case{-3, 1},
                         {0, 1},
                         {1, 1},
                         {9, 9},
                         {INT32_MAX, 100'000'000},
                         {214748365, 100'000'000}}) {
        SCOPED_TRACE(c.level);
        nrbf::SavedGameRecord r;
        r.savedLevelNumber = c.level;
        r.playerCoins = 77;  // startingAppRev and the hat list stay null
        WriteBytes(SavePath(), nrbf::WriteSavedGame(r));
        // Stale values are set so that the nulls in the file must overwrite them, with an empty
        // string and an empty list, rather than being skipped.
        values_->startingAppRev = "stale";
        values_->earnedPlayerHats = {PlayerHats::top};
        EXPECT_EQ(LoadSaveGame::LoadGame(), "SaveGameLoaded");
        EXPECT_EQ(values_->savedLevelNumber, c.loaded);
        EXPECT_EQ(values_->playerCoins, 77);
        EXPECT_EQ(values_->startingAppRev, "");
        EXPECT_TRUE(values_->earnedPlayerHats.empty());
    }
}

TEST_F(LoadSaveGameTest, UnreadableFileIsKeptAsideThenANewInstall) {
    const Bytes garbage = TextBytes("this is not a saved game");
    // The second round shows that a new unreadable file gets a name of its own instead of
    // replacing the one kept in the first. ReadSaved at the end of a round also waits for the new
    // install's save, so that write cannot overtake the next round's garbage.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        WriteBytes(SavePath(), garbage);
        engine::Debug::Capture log;
        EXPECT_EQ(LoadSaveGame::LoadGame(), "NewInstall");
        const auto kept = KeptFiles();
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(round));  // the earlier one stays
        for (const auto& k : kept)
            EXPECT_EQ(ReadBytes(k), garbage);
        ASSERT_EQ(log.Count("unreadable"), 1u);
        // The log line must name the file just kept, so that a person can find it again; this
        // relies on later names sorting last.
        EXPECT_TRUE(log.Contains(kept.back().filename().string())) << log.lines()[0];
        EXPECT_EQ(ReadSaved().savedLevelNumber, 1);
        EXPECT_EQ(PlayerNotices::Take(),
                  "Your saved game could not be read. Progress starts again.");
    }
}

TEST_F(LoadSaveGameTest, ForeignDotNetFileLoads) {
    // This sample was written under another library name, so loading must not depend on the
    // library name in the stream.
    WriteBytes(SavePath(), nrbf_samples::Save("full"));
    EXPECT_EQ(LoadSaveGame::LoadGame(), "SaveGameLoaded");
    EXPECT_EQ(values_->playerCoins, 1234);
    EXPECT_EQ(values_->earnedPlayerHats,
              (std::vector{PlayerHats::headphonesRedBlack, PlayerHats::top, PlayerHats::crown01}));
}

TEST_F(LoadSaveGameTest, WriteGoesThroughATemporaryFile) {
    LoadSaveGame::LoadGame();
    values_->playerCoins = 10;
    LoadSaveGame::SaveGameData(*values_);
    LoadSaveGame::WaitForWrites();
    const Bytes good = ReadBytes(SavePath());

    // A crash in the middle of a write leaves a partial temporary file and the old save.
    const fs::path temp = SaveFileIo::TemporaryPathFor(SavePath());
    // Needs a good save of at least 100 bytes, or the end of the range would lie outside the
    // vector.
    WriteBytes(temp, Bytes(good.begin(), good.begin() + 100));
    Restart();
    EXPECT_EQ(LoadSaveGame::LoadGame(), "SaveGameLoaded");
    EXPECT_EQ(values_->playerCoins, 10);
    EXPECT_FALSE(fs::exists(temp));  // the leftover is cleaned up at start

    // A write that fails logs one line, keeps the old file and does not block the next save.
    fs::remove(temp);
    // A folder with something in it can be neither opened for writing nor removed by a plain
    // remove, so the write fails even when the tests run as root.
    fs::create_directories(temp / "in-the-way");
    values_->playerCoins = 20;
    {
        engine::Debug::Capture log;
        LoadSaveGame::SaveGameData(*values_);
        LoadSaveGame::WaitForWrites();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.Contains("Save failed")) << log.lines()[0];
        // The queue runs before the notice is taken, because the failure is found away from the
        // main thread; notices from LoadGame can be taken at once.
        engine::MainThreadQueue::RunPending();
        EXPECT_EQ(PlayerNotices::Take(), "Your progress could not be saved.");
    }
    // If the flag stayed set after a failure, every later save would be dropped.
    EXPECT_FALSE(LoadSaveGame::saving);
    EXPECT_EQ(ReadBytes(SavePath()), good);
    fs::remove_all(temp);
    LoadSaveGame::SaveGameData(*values_);
    EXPECT_EQ(ReadSaved().playerCoins, 20);
    EXPECT_FALSE(fs::exists(temp));
}

// Two levels are missing, so creating just the last folder would not be enough.
TEST_F(LoadSaveGameTest, SaveCreatesAMissingFolder) {
    engine::Application::SetPersistentDataPath((dir_ / "new" / "folder").string());
    LoadSaveGame::SaveGameData(*values_);
    LoadSaveGame::WaitForWrites();
    EXPECT_TRUE(fs::exists(dir_ / "new" / "folder" / "Parcelhop.save"));
}

TEST_F(LoadSaveGameTest, SaveDuringASaveIsDropped) {
    // Set by hand to stand for a save already in progress. The refused call must leave the flag
    // set, since it belongs to that other save.
    LoadSaveGame::saving = true;
    LoadSaveGame::SaveGameData(*values_);
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_TRUE(LoadSaveGame::saving);
}

TEST_F(LoadSaveGameTest, DeleteRemovesTheFileAndItsBackup) {
    // One save is not enough: the backup is made from the file that a later save replaces, so the
    // second call creates it.
    LoadSaveGame::SaveGameData(*values_);
    LoadSaveGame::WaitForWrites();
    LoadSaveGame::SaveGameData(*values_);
    LoadSaveGame::WaitForWrites();
    ASSERT_TRUE(fs::exists(SavePath()));
    ASSERT_TRUE(fs::exists(LoadSaveGame::BackupFilePath()));
    LoadSaveGame::DeleteSaveGame();
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_FALSE(fs::exists(LoadSaveGame::BackupFilePath()));
    EXPECT_FALSE(LoadSaveGame::LoadGameData());
    LoadSaveGame::DeleteSaveGame();  // nothing to remove: no harm
}

TEST_F(LoadSaveGameTest, AnUnreadableSaveIsRestoredFromTheBackup) {
    LoadSaveGame::LoadGame();
    values_->playerCoins = 10;
    LoadSaveGame::SaveGameData(*values_);
    LoadSaveGame::WaitForWrites();
    values_->playerCoins = 20;
    LoadSaveGame::SaveGameData(*values_);  // the backup is now the save with 10 coins
    LoadSaveGame::WaitForWrites();
    // Only the main file is damaged. The load then falls back to 10 coins, one save behind the
    // lost 20, and still keeps the damaged bytes aside.
    WriteBytes(SavePath(), TextBytes("damaged"));

    Restart();
    EXPECT_EQ(LoadSaveGame::LoadGame(), "SaveGameLoaded");
    EXPECT_EQ(values_->playerCoins, 10);
    EXPECT_EQ(PlayerNotices::Take(),
              "Your saved game was damaged. It has been restored from a backup.");
    EXPECT_EQ(ReadSaved().playerCoins, 10);  // back in place before any new save
    ASSERT_EQ(KeptFiles().size(), 1u);
    EXPECT_EQ(ReadBytes(KeptFiles()[0]), TextBytes("damaged"));
}

TEST_F(LoadSaveGameTest, ASaveThatCannotBeOpenedIsLeftAloneAndThePlayerIsTold) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "x"); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"no rights",
         [](const fs::path& p) {
             WriteBytes(p, TextBytes("progress"));
             fs::permissions(p, fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root can read a file whatever its permission bits say, so the case would test unreadable
        // contents instead of a failed open.
        if (std::string(c.what) == "no rights" && ::geteuid() == 0) continue;  // see HeadlessGame
        // A leftover backup would be loaded in place of the save and hide the behaviour under
        // test. The folder case leaves contents behind, hence remove_all.
        for (const fs::path& p : {SavePath(), LoadSaveGame::BackupFilePath()})
            fs::remove_all(p);
        c.make(SavePath());
        // The type is read without following links or opening anything, which also works for the
        // FIFO, and shows later whether the save replaced what stood there.
        const auto before = fs::symlink_status(SavePath()).type();
        Restart();
        engine::Debug::Capture log;
        LoadSaveGame::LoadGame();  // returns: a FIFO must not block the open
        EXPECT_TRUE(LoadSaveGame::readOnly);
        EXPECT_EQ(log.Count("cannot be read"), 1u);
        EXPECT_EQ(
            PlayerNotices::Take(),
            "Your saved game could not be opened. Progress in this session will not be saved.");
        values_->playerCoins = 99;
        // With readOnly set this request must write nothing, or the unopened progress would be
        // lost.
        LoadSaveGame::SaveGameData(*values_);
        LoadSaveGame::WaitForWrites();
        EXPECT_EQ(fs::symlink_status(SavePath()).type(), before);
        EXPECT_TRUE(KeptFiles().empty());
        fs::permissions(SavePath(), fs::perms::owner_all);
        // Restart does not clear the flag, so it is cleared here; the next case must see LoadGame
        // set it again.
        LoadSaveGame::readOnly = false;
    }
}

TEST_F(LoadSaveGameTest, TheBackupStandsInForASaveThatCannotBeOpened) {
    LoadSaveGame::LoadGame();
    values_->playerCoins = 30;
    LoadSaveGame::SaveGameData(*values_);
    LoadSaveGame::WaitForWrites();
    // The second save with 30 coins makes the backup hold 30 as well. After only one, the backup
    // would still be the save that LoadGame made, with the starting coins.
    LoadSaveGame::SaveGameData(*values_);
    LoadSaveGame::WaitForWrites();
    fs::remove(SavePath());
    fs::create_directories(SavePath());
    Restart();
    EXPECT_EQ(LoadSaveGame::LoadGame(), "SaveGameLoaded");
    EXPECT_EQ(values_->playerCoins, 30);
    // Unlike a damaged save, one that cannot be opened is not replaced by the backup on loading.
    EXPECT_TRUE(fs::is_directory(SavePath()));
}

TEST_F(LoadSaveGameTest, ALinkPlantedAtTheTemporaryNameIsReplacedNotWrittenThrough) {
    const fs::path victim = dir_ / "victim.txt";
    WriteBytes(victim, TextBytes("keep me"));
    // Opening either temporary name without removing the link first would overwrite the victim.
    // Two saves follow so that the backup's temporary file is used too.
    fs::create_symlink(victim, SaveFileIo::TemporaryPathFor(SavePath()));
    fs::create_symlink(victim, SaveFileIo::TemporaryPathFor(LoadSaveGame::BackupFilePath()));
    values_->playerCoins = 5;
    LoadSaveGame::SaveGameData(*values_);
    LoadSaveGame::SaveGameData(*values_);
    EXPECT_EQ(ReadSaved().playerCoins, 5);
    EXPECT_EQ(ReadBytes(victim), TextBytes("keep me"));
    // Renaming the link itself into place would leave the save pointing at the victim, which the
    // contents alone would not reveal.
    EXPECT_FALSE(fs::is_symlink(SavePath()));
    EXPECT_FALSE(fs::is_symlink(LoadSaveGame::BackupFilePath()));
}

TEST_F(LoadSaveGameTest, WritesRunInOrderAndTheLastRequestWins) {
    LoadSaveGame::SaveGameData(*values_);
    LoadSaveGame::WaitForWrites();
    // No wait between requests, so many arrive while an earlier write is pending. A pending write
    // must not count as a save in progress, or the 200th request could be dropped.
    for (int coins = 1; coins <= 200; ++coins) {
        values_->playerCoins = coins;
        LoadSaveGame::SaveGameData(*values_);
    }
    EXPECT_EQ(ReadSaved().playerCoins, 200);
    const auto backup = nrbf::ReadSavedGame(ReadBytes(LoadSaveGame::BackupFilePath()));
    ASSERT_TRUE(backup);
    // Which save ends up as the backup depends on timing, so only an upper bound is checked.
    EXPECT_LT(backup.record->playerCoins, 200);  // an earlier save, whole
}

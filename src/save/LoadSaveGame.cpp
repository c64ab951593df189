#include "save/LoadSaveGame.h"

#include <atomic>
#include <system_error>

#include "common/GameConstants.h"
#include "common/PlayerNotices.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "save/SaveFileIo.h"
#include "save/SaveWriter.h"
#include "save/nrbf/SavedGameReader.h"
#include "save/nrbf/SavedGameWriter.h"

namespace fs = std::filesystem;

namespace {

// A saved game is under a kilobyte; anything this large is not one, and must not be read
// into memory whole.
constexpr std::uintmax_t kMaxSaveFileBytes = 1 << 20;

constexpr const char* kRestoredNotice =
    "Your saved game was damaged. It has been restored from a backup.";
constexpr const char* kResetNotice = "Your saved game could not be read. Progress starts again.";
constexpr const char* kNotOpenedNotice =
    "Your saved game could not be opened. Progress in this session will not be saved.";
constexpr const char* kSaveFailedNotice = "Your progress could not be saved.";

struct SavingFlag {
    SavingFlag() { LoadSaveGame::saving = true; }
    ~SavingFlag() { LoadSaveGame::saving = false; }
};

// Main thread only; the log line keeps what the player was told in headless runs too.
void Tell(const char* text) {
    engine::Debug::Log(std::string("Player notice: ") + text);
    PlayerNotices::Post(text);
}

void Notify(const char* text) {
    // Writes end on the writer's thread; the notices belong to the main thread.
    engine::MainThreadQueue::Post([text] { Tell(text); });
}

// Tells the player once per run of failures, not at every section.
std::atomic<bool> lastWriteFailed{false};

void WriteDone(const std::string& error, const std::string& backupError) {
    if (!backupError.empty()) engine::Debug::Log("Save backup not kept: " + backupError);
    if (error.empty()) {
        lastWriteFailed = false;
        return;
    }
    engine::Debug::Log("Save failed: " + error);
    if (!lastWriteFailed.exchange(true)) Notify(kSaveFailedNotice);
}

SaveWriter& Writer() {
    static SaveWriter writer(WriteDone);
    return writer;
}

// False when the file is still in the way, and so must not be written over.
bool KeepUnreadableFile(const fs::path& path, const std::string& reason) {
    std::string error;
    if (const auto kept = SaveFileIo::KeepAside(path, error)) {
        engine::Debug::Log("Save file " + path.string() + " is unreadable (" + reason +
                           "); kept it as " + kept->filename().string());
        return true;
    }
    engine::Debug::Log("Save file " + path.string() + " is unreadable (" + reason +
                       ") and could not be kept aside (" + error + "); this run does not save");
    return false;
}

// The record in a file, and the bytes it came from.
struct Loaded {
    GameData data;
    std::vector<std::uint8_t> bytes;
};

std::optional<Loaded> ReadBackup() {
    const fs::path path = LoadSaveGame::BackupFilePath();
    const auto read = SaveFileIo::Read(path, kMaxSaveFileBytes);
    if (read.status == SaveFileIo::ReadResult::Status::missing) return std::nullopt;
    if (read.status != SaveFileIo::ReadResult::Status::ok) {
        engine::Debug::Log("Save backup unusable: " + read.error);
        return std::nullopt;
    }
    const auto result = nrbf::ReadSavedGame(read.bytes);
    if (!result) {
        engine::Debug::Log("Save backup " + path.string() + " is unreadable (" + result.error +
                           ")");
        return std::nullopt;
    }
    return Loaded{GameData::FromRecord(*result.record),
                  std::vector<std::uint8_t>(read.bytes.begin(), read.bytes.end())};
}

}  // namespace

fs::path LoadSaveGame::SaveFilePath() {
    return fs::path(engine::Application::persistentDataPath()) / kFileName;
}

fs::path LoadSaveGame::BackupFilePath() {
    return fs::path(engine::Application::persistentDataPath()) / kBackupFileName;
}

void LoadSaveGame::SaveGameData(GameValues& gameValues) {
    if (saving) return;
    const SavingFlag flag;
    gameValues.gameDataRevision = 0;
    if (readOnly) return;
    Writer().Request(
        {SaveFilePath(), BackupFilePath(), nrbf::WriteSavedGame(GameData(gameValues).ToRecord())});
}

void LoadSaveGame::WaitForWrites() {
    Writer().Wait();
}

std::optional<GameData> LoadSaveGame::LoadGameData() {
    using Status = SaveFileIo::ReadResult::Status;
    WaitForWrites();  // this run's own writes come first
    const fs::path path = SaveFilePath();
    SaveFileIo::RemoveLeftovers(path, BackupFilePath());
    auto read = SaveFileIo::Read(path, kMaxSaveFileBytes);
    if (read.status == Status::missing) return std::nullopt;
    if (read.status == Status::failed) {
        // No rights, an I/O error, a folder or a FIFO in its place: the progress may well be
        // in there, so nothing may overwrite it.
        engine::Debug::Log("Save file cannot be read (" + read.error +
                           "); it is left as it is and this run does not save");
        readOnly = true;
        Tell(kNotOpenedNotice);
        if (auto backup = ReadBackup()) return std::move(backup->data);
        return std::nullopt;
    }
    if (read.status == Status::ok && read.bytes.empty()) return std::nullopt;
    std::string error = read.error;
    if (read.status == Status::ok) {
        const auto result = nrbf::ReadSavedGame(read.bytes);
        if (result) return GameData::FromRecord(*result.record);
        error = result.error;
    }
    if (!KeepUnreadableFile(path, error)) readOnly = true;
    if (auto backup = ReadBackup()) {
        engine::Debug::Log("Save file restored from " + BackupFilePath().filename().string());
        Tell(kRestoredNotice);
        // Straight back in place, so a run that ends before its next save still has it.
        if (!readOnly) Writer().Request({path, {}, std::move(backup->bytes)});
        return std::move(backup->data);
    }
    engine::Debug::Log("Save file: no usable backup; starting as a new install");
    Tell(kResetNotice);
    return std::nullopt;
}

std::string LoadSaveGame::LoadGame() {
    GameValues* values = GameValues::instance;
    if (values == nullptr) {
        engine::Debug::Log("LoadGame: there are no game values to load into");
        return "NewInstall";
    }
    if (auto data = LoadGameData()) {
        values->gameDataRevision = data->gameDataRevision;
        values->soundDisabled = data->soundDisabled;
        values->vibrationDisabled = data->vibrationDisabled;
        values->noShowAds = data->noShowAds;
        values->startingAppRev = std::move(data->startingAppRev);
        values->tutorialEventSent = data->tutorialEventSent;
        values->savedLevelNumber = data->savedLevelNumber > 0 ? data->savedLevelNumber : 1;
        if (values->savedLevelNumber > GameConstants::maxLevelNumber) {
            // Level x 10 + section must stay a 32-bit number.
            engine::Debug::Log("Saved level " + std::to_string(values->savedLevelNumber) +
                               " is past the last possible level; playing at level " +
                               std::to_string(GameConstants::maxLevelNumber));
            values->savedLevelNumber = GameConstants::maxLevelNumber;
        }
        values->levSecProgress = data->levSecProgress;
        values->playerCoins = data->playerCoins;
        values->playerHat = data->playerHat;
        values->earnedPlayerHats = std::move(data->earnedPlayerHats);
        return "SaveGameLoaded";
    }
    values->startingAppRev = engine::Application::version();
    values->savedLevelNumber = 1;
    SaveGameData(*values);
    return "NewInstall";
}

void LoadSaveGame::DeleteSaveGame() {
    WaitForWrites();  // a write still in hand would bring the file back
    for (const fs::path& path : {SaveFilePath(), BackupFilePath()}) {
        std::error_code ec;
        fs::remove(path, ec);
        if (ec) engine::Debug::Log("Could not delete " + path.string() + ": " + ec.message());
    }
}

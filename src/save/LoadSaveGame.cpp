#include "save/LoadSaveGame.h"

#include <system_error>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "save/SaveFileIo.h"
#include "save/nrbf/SavedGameReader.h"
#include "save/nrbf/SavedGameWriter.h"

namespace fs = std::filesystem;

namespace {

// A saved game is under a kilobyte; anything this large is not one, and must not be read
// into memory whole.
constexpr std::uintmax_t kMaxSaveFileBytes = 1 << 20;

struct SavingFlag {
    SavingFlag() { LoadSaveGame::saving = true; }
    ~SavingFlag() { LoadSaveGame::saving = false; }
};

void KeepUnreadableFile(const fs::path& path, const std::string& reason) {
    std::string error;
    if (const auto kept = SaveFileIo::KeepAside(path, error)) {
        engine::Debug::Log("Save file " + path.string() + " is unreadable (" + reason +
                           "); kept it as " + kept->filename().string() +
                           " and starting as a new install");
    } else {
        engine::Debug::Log("Save file " + path.string() + " is unreadable (" + reason +
                           ") and could not be kept aside (" + error +
                           "); starting as a new install");
    }
}

}  // namespace

fs::path LoadSaveGame::SaveFilePath() {
    return fs::path(engine::Application::persistentDataPath()) / kFileName;
}

void LoadSaveGame::SaveGameData(GameValues& gameValues) {
    if (saving) return;
    const SavingFlag flag;
    gameValues.gameDataRevision = 0;
    const auto bytes = nrbf::WriteSavedGame(GameData(gameValues).ToRecord());
    std::string error;
    if (!SaveFileIo::WriteReplacing(SaveFilePath(), bytes, error)) {
        engine::Debug::Log("Save failed: " + error);
    }
}

std::optional<GameData> LoadSaveGame::LoadGameData() {
    const fs::path path = SaveFilePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    std::string error;
    const auto bytes = SaveFileIo::ReadAll(path, kMaxSaveFileBytes, error);
    if (bytes && bytes->empty()) return std::nullopt;
    if (bytes) {
        const auto result = nrbf::ReadSavedGame(*bytes);
        if (result) return GameData::FromRecord(*result.record);
        error = result.error;
    }
    KeepUnreadableFile(path, error);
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
    std::error_code ec;
    fs::remove(SaveFilePath(), ec);
    if (ec) engine::Debug::Log("Could not delete the save file: " + ec.message());
}

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "save/GameData.h"

class GameValues;

/// Writes the game values to the save file and reads them back at start.
class LoadSaveGame {
  public:
    static constexpr std::string_view kFileName = "Parcelhop.save";

    /// True while a save is being written; a save requested meanwhile is dropped.
    static inline bool saving = false;

    /// The save file in the persistent data folder.
    static std::filesystem::path SaveFilePath();

    /// Sets the revision to 0 and writes the values, replacing the file as a whole. A failed
    /// write logs one line and leaves the previous file as it was.
    static void SaveGameData(GameValues& gameValues);

    /// Reads the file into GameValues::instance and answers "SaveGameLoaded"; without a
    /// usable file, starts a new install (version text, level 1), saves it and answers
    /// "NewInstall".
    static std::string LoadGame();

    /// The saved record, or nothing when there is no file, an empty one, or one that does not
    /// hold a saved game. Such an unreadable file is first renamed aside beside the save (and
    /// a line logged), so a new save cannot overwrite what the player had.
    static std::optional<GameData> LoadGameData();

    /// Removes the save file if there is one.
    static void DeleteSaveGame();
};

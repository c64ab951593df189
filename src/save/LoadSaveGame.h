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
    /// The previous good save, beside the save, from which an unreadable save is restored.
    static constexpr std::string_view kBackupFileName = "Parcelhop.save.bak";

    /// True while a save is being handed to the writer; a save requested meanwhile is dropped.
    static inline bool saving = false;
    /// True when this run must leave the save file as it is: a run started at a chosen level,
    /// or one whose save file exists but could not be opened. Saves are then skipped.
    static inline bool readOnly = false;

    /// The save file in the persistent data folder.
    static std::filesystem::path SaveFilePath();
    static std::filesystem::path BackupFilePath();

    /// Sets the revision to 0 and hands the values to the writer thread, which keeps the
    /// current file as the backup and replaces the file as a whole. A failed write logs one
    /// line, tells the player and leaves the previous file as it was.
    static void SaveGameData(GameValues& gameValues);
    /// Blocks until every save asked for so far is on the disk (exit, tests).
    static void WaitForWrites();

    /// Reads the file into GameValues::instance and answers "SaveGameLoaded"; without a
    /// usable file, starts a new install (version text, level 1), saves it and answers
    /// "NewInstall".
    static std::string LoadGame();

    /// The saved record, or nothing when there is no file, an empty one, or one that does not
    /// hold a saved game. Such an unreadable file is first renamed aside beside the save (and
    /// a line logged), so a new save cannot overwrite what the player had, and the backup is
    /// restored in its place where it reads. A file that is there but cannot be opened is left
    /// alone: the run goes on from the backup or afresh, without saving.
    static std::optional<GameData> LoadGameData();

    /// Removes the save file and its backup if there are any.
    static void DeleteSaveGame();
};

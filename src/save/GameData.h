#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/PlayerHats.h"
#include "save/nrbf/SavedGameRecord.h"

class GameValues;

/// The saved record: a plain copy of the game values, the one object in the save file.
struct GameData {
    std::int32_t gameDataRevision = 0;
    bool soundDisabled = false;
    bool vibrationDisabled = false;
    bool noShowAds = false;
    std::string startingAppRev;
    std::int32_t savedLevelNumber = 0;
    std::int32_t levSecProgress = 0;
    std::int32_t playerCoins = 0;
    bool tutorialEventSent = false;
    PlayerHats playerHat = PlayerHats::none;
    std::vector<PlayerHats> earnedPlayerHats;

    GameData() = default;
    /// Copies every field.
    explicit GameData(const GameValues& values);

    /// The record as the codec writes it.
    nrbf::SavedGameRecord ToRecord() const;
    /// A record as the codec read it. A null text becomes empty, a null hat list an empty
    /// list. Hat values this build does not name are kept, so a file from a newer build does
    /// not lose them on the next save.
    static GameData FromRecord(const nrbf::SavedGameRecord& record);

    bool operator==(const GameData&) const = default;
};

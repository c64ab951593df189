/*
 * Copies the saved fields between the live GameValues, this snapshot and the codec's record.
 * Saving runs the constructor and then ToRecord; loading runs FromRecord, whose result
 * LoadSaveGame::LoadGame moves into GameValues. A new field has to be added at each of these
 * steps, since one left out compiles and silently keeps its default.
 */
#include "save/GameData.h"

#include "save/GameValues.h"

GameData::GameData(const GameValues& values)
    : gameDataRevision(values.gameDataRevision),
      soundDisabled(values.soundDisabled),
      vibrationDisabled(values.vibrationDisabled),
      noShowAds(values.noShowAds),
      startingAppRev(values.startingAppRev),
      savedLevelNumber(values.savedLevelNumber),
      levSecProgress(values.levSecProgress),
      playerCoins(values.playerCoins),
      tutorialEventSent(values.tutorialEventSent),
      playerHat(values.playerHat),
      earnedPlayerHats(values.earnedPlayerHats) {}

nrbf::SavedGameRecord GameData::ToRecord() const {
    nrbf::SavedGameRecord r;
    r.gameDataRevision = gameDataRevision;
    r.soundDisabled = soundDisabled;
    r.vibrationDisabled = vibrationDisabled;
    r.noShowAds = noShowAds;
    r.startingAppRev = startingAppRev;
    r.savedLevelNumber = savedLevelNumber;
    r.levSecProgress = levSecProgress;
    r.playerCoins = playerCoins;
    r.tutorialEventSent = tutorialEventSent;
    r.playerHat = static_cast<std::int32_t>(playerHat);
    // emplace makes the list present even with no hats, so an empty list is written as empty, not
    // as null.
    auto& hats = r.earnedPlayerHats.emplace();
    hats.reserve(earnedPlayerHats.size());
    for (PlayerHats h : earnedPlayerHats)
        hats.push_back(static_cast<std::int32_t>(h));
    return r;
}

// Takes numbers as they stand, without range checks: a level of 0 or below passes through here and
// is raised to 1 in LoadGame.
GameData GameData::FromRecord(const nrbf::SavedGameRecord& record) {
    GameData d;
    d.gameDataRevision = record.gameDataRevision;
    d.soundDisabled = record.soundDisabled;
    d.vibrationDisabled = record.vibrationDisabled;
    d.noShowAds = record.noShowAds;
    d.startingAppRev = record.startingAppRev.value_or(std::string());
    d.savedLevelNumber = record.savedLevelNumber;
    d.levSecProgress = record.levSecProgress;
    d.playerCoins = record.playerCoins;
    d.tutorialEventSent = record.tutorialEventSent;
    d.playerHat = static_cast<PlayerHats>(record.playerHat);
    if (record.earnedPlayerHats) {
        d.earnedPlayerHats.reserve(record.earnedPlayerHats->size());
        for (std::int32_t h : *record.earnedPlayerHats) {
            d.earnedPlayerHats.push_back(static_cast<PlayerHats>(h));
        }
    }
    return d;
}

/*
 * Appends a marked node's record to the level, leaving the list untouched when the conversion
 * fails.
 */
#include "level/GameLevel.h"

bool GameLevel::AddLevelObjectInfo(const SaveLevelObject& saveLevelObject, std::string* error) {
    auto info = LevelObjectInfo::FromSaveLevelObject(saveLevelObject, error);
    if (!info) return false;
    levelObjectList.push_back(std::move(*info));
    return true;
}

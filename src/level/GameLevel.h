#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/LevelObjectInfo.h"

class SaveLevelObject;

/// A level asset: the level number and its records in capture order.
struct GameLevel {
    std::int32_t levelNum = 0;
    std::vector<LevelObjectInfo> levelObjectList;

    void ClearLevelObjectList() { levelObjectList.clear(); }
    /// Appends the record of the marked node; false (nothing appended, `error` set) on an
    /// authoring error.
    bool AddLevelObjectInfo(const SaveLevelObject& saveLevelObject, std::string* error = nullptr);

    bool operator==(const GameLevel&) const = default;
};

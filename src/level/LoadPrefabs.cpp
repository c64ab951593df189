/*
 * Maps a level record to the template it is built from. The record's kind picks a field directly,
 * except for bridges and coaster pieces, where a second lookup goes by the record's shape. The
 * lookups only read the component's fields and hand out plain pointers that the caller does not
 * own. Nullptr comes back both for an empty field and for a value that no case names, so a caller
 * has to check the result.
 */
#include "level/LoadPrefabs.h"

const engine::Template* LoadPrefabs::GetPrefabByType(const LevelObjectInfo& levelObject) const {
    switch (levelObject.levelObjectType) {
        case LevelObjectType::container:
        case LevelObjectType::topLevelContainer:
            // Both container kinds share one template, so whatever sets a top-level container
            // apart has to come from somewhere other than this choice.
            return container.get();
        case LevelObjectType::walkTile:
            return walkTile.get();
        case LevelObjectType::grassTile:
            return grassTile.get();
        case LevelObjectType::bridge:
            // The bridge shape matters for this kind alone; in other records its value has no
            // effect on the result.
            return GetBridgeType(levelObject.bridgeType);
        case LevelObjectType::interactiveSwitch:
            return interactiveSwitch.get();
        case LevelObjectType::gate:
            return gate.get();
        case LevelObjectType::paintCan:
            return paintCan.get();
        case LevelObjectType::coasterPath:
            return GetCoasterPathType(levelObject.coasterPathType);
        case LevelObjectType::section:
            return section.get();
        case LevelObjectType::package:
            return package.get();
        case LevelObjectType::endLevel:
            return endLevel.get();
        case LevelObjectType::waterTile:
            return waterTile.get();
        case LevelObjectType::seagull:
            return seagull.get();
        case LevelObjectType::windmill:
            return windmill.get();
    }
    return nullptr;
}

const engine::Template* LoadPrefabs::GetBridgeType(BridgeType type) const {
    switch (type) {
        case BridgeType::startEnd:
            return bridge.get();
        case BridgeType::corner:
            return cornerBridge.get();
        case BridgeType::straight3:
            return bridgeStraight3.get();
    }
    // A shape outside the three cases ends here; no other bridge piece is substituted for it.
    return nullptr;
}

const engine::Template* LoadPrefabs::GetCoasterPathType(CoasterPathType type) const {
    switch (type) {
        case CoasterPathType::sCurve0:
            return coasterPathSCurve0.get();
        case CoasterPathType::sCurve1:
            return coasterPathSCurve1.get();
        case CoasterPathType::loop0:
            return coasterPathLoop0.get();
        case CoasterPathType::corkScrew0:
            return coasterPathCorksScrew0.get();
        case CoasterPathType::wallClimb0:
            return coasterPathWallClimb0.get();
        case CoasterPathType::circle0:
            return coasterPathCircle0.get();
        case CoasterPathType::whoops0:
            return coasterPathWhoops0.get();
        case CoasterPathType::corkScrew1:
            return coasterPathCorksScrew1.get();
    }
    return nullptr;
}

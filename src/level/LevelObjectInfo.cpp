/*
 * Turns one marked scene node into a level record. The values that every kind has are copied
 * first, then a switch on the kind reads the one component that holds its own settings, and the
 * parent's id is taken last from the parent's marker. A missing component ends the work with
 * nothing returned, so a half-filled record never leaves. The caller must have numbered the
 * parent's marker before its children come here.
 */
#include "level/LevelObjectInfo.h"

#include "engine/core/Node.h"
#include "level/CoasterController.h"
#include "level/SaveLevelObject.h"
#include "level/TopLevelData.h"
#include "objects/BridgeController.h"
#include "objects/GateController.h"
#include "objects/PaintCanController.h"
#include "objects/SwitchController.h"
#include "terrain/TerrainCreator.h"

namespace {

// `component` serves only the message, as in "node 'Gate 1' has no GateController for its kind".
// Without an `error` string the null result is the sole sign of failure.
template <class T>
const T* Required(const engine::Node& node, const char* component, std::string* error) {
    const T* c = node.GetComponent<T>();
    if (!c && error) *error = "node '" + node.name() + "' has no " + component + " for its kind";
    return c;
}

}  // namespace

// A switch's move and turn lists keep their defaults here, since the nodes they point at may not
// be numbered yet; LevelSaveLoad::SaveLevel fills them in a second pass.
std::optional<LevelObjectInfo> LevelObjectInfo::FromSaveLevelObject(const SaveLevelObject& marker,
                                                                    std::string* error) {
    const engine::Node& node = *marker.node();
    LevelObjectInfo info;
    info.levelObjectType = marker.levelObjectType;
    info.name = node.name();
    info.position = node.position();
    info.rotation = node.rotation();
    info.scale = node.localScale();
    info.tagName = node.tag();

    switch (info.levelObjectType) {
        case LevelObjectType::bridge: {
            auto* c = Required<BridgeController>(node, "BridgeController", error);
            if (!c) return std::nullopt;
            info.interactiveColor = c->bridgeColor;
            info.bridgeType = c->bridgeType;
            break;
        }
        case LevelObjectType::interactiveSwitch: {
            auto* c = Required<SwitchController>(node, "SwitchController", error);
            if (!c) return std::nullopt;
            info.interactiveColor = c->switchColor;
            break;
        }
        case LevelObjectType::gate: {
            auto* c = Required<GateController>(node, "GateController", error);
            if (!c) return std::nullopt;
            info.interactiveColor = c->gateColor;
            break;
        }
        case LevelObjectType::paintCan: {
            auto* c = Required<PaintCanController>(node, "PaintCanController", error);
            if (!c) return std::nullopt;
            info.interactiveColor = c->paintCanColor;
            break;
        }
        case LevelObjectType::coasterPath: {
            auto* c = Required<CoasterController>(node, "CoasterController", error);
            if (!c) return std::nullopt;
            info.coasterPathType = c->coasterPathType;
            break;
        }
        case LevelObjectType::section: {
            auto* c = Required<TerrainCreator>(node, "TerrainCreator", error);
            if (!c) return std::nullopt;
            info.terrainSeed = c->terrainSeed;
            break;
        }
        case LevelObjectType::topLevelContainer: {
            auto* c = Required<TopLevelData>(node, "TopLevelData", error);
            if (!c) return std::nullopt;
            info.playerColor = c->playerColor;
            break;
        }
        // The remaining kinds have no settings of their own, so the record keeps its defaults.
        default:
            break;
    }

    const SaveLevelObject* parentMarker =
        node.parent() ? node.parent()->GetComponent<SaveLevelObject>() : nullptr;
    // Just the direct parent counts: a node under an unmarked parent gets 0 even when a
    // grandparent is marked.
    info.parentReferenceID = parentMarker ? parentMarker->referenceID : 0;
    return info;
}

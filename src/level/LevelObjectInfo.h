#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "common/InteractiveColors.h"
#include "common/SmallList.h"
#include "level/BridgeType.h"
#include "level/CoasterPathType.h"
#include "level/LevelObjectType.h"

class SaveLevelObject;

/// One node of a level: its kind, its place in the tree, its placement and tag, and the
/// settings its kind needs. A record refers to other nodes only by reference id (the list
/// position + 1; 0 is the level container).
struct LevelObjectInfo {
    // A switch's settings lists hold two or four entries; kept inline, a record costs no
    // allocation for them.
    using ReferenceList = SmallList<std::int32_t, 4>;
    using PositionList = SmallList<glm::vec3, 2>;
    using AngleList = SmallList<float, 2>;

    LevelObjectType levelObjectType = LevelObjectType::container;
    std::int32_t parentReferenceID = 0;
    std::string name;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::string tagName = "Untagged";
    InteractiveColors interactiveColor = InteractiveColors::orange;
    ReferenceList switchMoveReferences = ReferenceList(4, 0);
    PositionList object0movePositions = PositionList(2, glm::vec3(0.0f));
    PositionList object1movePositions = PositionList(2, glm::vec3(0.0f));
    PositionList object2movePositions = PositionList(2, glm::vec3(0.0f));
    PositionList object3movePositions = PositionList(2, glm::vec3(0.0f));
    ReferenceList switchRotReferences = ReferenceList(4, 0);
    AngleList object0rotAngles = AngleList(2, 0.0f);
    AngleList object1rotAngles = AngleList(2, 0.0f);
    AngleList object2rotAngles = AngleList(2, 0.0f);
    AngleList object3rotAngles = AngleList(2, 0.0f);
    CoasterPathType coasterPathType = CoasterPathType::sCurve0;
    /// Only sections carry a seed.
    std::optional<std::vector<std::int32_t>> terrainSeed;
    InteractiveColors playerColor = InteractiveColors::orange;
    BridgeType bridgeType = BridgeType::startEnd;

    /// The capture construction: a record of the marked node, its world placement, local scale,
    /// tag and its kind's settings, with the parent's reference id. A kind whose component is
    /// missing is an authoring error: nothing is returned and `error` says why.
    static std::optional<LevelObjectInfo> FromSaveLevelObject(const SaveLevelObject& marker,
                                                              std::string* error = nullptr);

    bool operator==(const LevelObjectInfo&) const = default;
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "common/InteractiveColors.h"
#include "level/BridgeType.h"
#include "level/CoasterPathType.h"
#include "level/LevelObjectType.h"

class SaveLevelObject;

/// One node of a level: its kind, its place in the tree, its placement and tag, and the
/// settings its kind needs. A record refers to other nodes only by reference id (the list
/// position + 1; 0 is the level container).
struct LevelObjectInfo {
    LevelObjectType levelObjectType = LevelObjectType::container;
    std::int32_t parentReferenceID = 0;
    std::string name;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::string tagName = "Untagged";
    InteractiveColors interactiveColor = InteractiveColors::orange;
    std::vector<std::int32_t> switchMoveReferences = std::vector<std::int32_t>(4, 0);
    std::vector<glm::vec3> object0movePositions = std::vector<glm::vec3>(2, glm::vec3(0.0f));
    std::vector<glm::vec3> object1movePositions = std::vector<glm::vec3>(2, glm::vec3(0.0f));
    std::vector<glm::vec3> object2movePositions = std::vector<glm::vec3>(2, glm::vec3(0.0f));
    std::vector<glm::vec3> object3movePositions = std::vector<glm::vec3>(2, glm::vec3(0.0f));
    std::vector<std::int32_t> switchRotReferences = std::vector<std::int32_t>(4, 0);
    std::vector<float> object0rotAngles = std::vector<float>(2, 0.0f);
    std::vector<float> object1rotAngles = std::vector<float>(2, 0.0f);
    std::vector<float> object2rotAngles = std::vector<float>(2, 0.0f);
    std::vector<float> object3rotAngles = std::vector<float>(2, 0.0f);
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

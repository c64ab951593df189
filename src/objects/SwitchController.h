#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

/// A switch on a tile: a press moves up to four level nodes to their next stored local
/// position and turns up to four to their next stored local y angle. The level loader fills
/// the slots and lists from the level's record.
class SwitchController : public engine::Component {
  public:
    InteractiveColors switchColor = InteractiveColors::orange;
    std::vector<engine::Handle<engine::Node>> moveObjects =
        std::vector<engine::Handle<engine::Node>>(4);
    std::vector<glm::vec3> object0movePositions = std::vector<glm::vec3>(2, glm::vec3(0.0f));
    std::vector<glm::vec3> object1movePositions = std::vector<glm::vec3>(2, glm::vec3(0.0f));
    std::vector<glm::vec3> object2movePositions = std::vector<glm::vec3>(2, glm::vec3(0.0f));
    std::vector<glm::vec3> object3movePositions = std::vector<glm::vec3>(2, glm::vec3(0.0f));
    std::vector<engine::Handle<engine::Node>> rotateObjects =
        std::vector<engine::Handle<engine::Node>>(4);
    std::vector<float> object0rotateAngles = std::vector<float>(2, 0.0f);
    std::vector<float> object1rotateAngles = std::vector<float>(2, 0.0f);
    std::vector<float> object2rotateAngles = std::vector<float>(2, 0.0f);
    std::vector<float> object3rotateAngles = std::vector<float>(2, 0.0f);
};

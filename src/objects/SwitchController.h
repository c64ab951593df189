#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

/// A switch on a tile: a press moves up to four level nodes to their next stored local
/// position and turns up to four to their next stored local y angle. The nodes jump at once
/// (so the board's tiles are where they will be); their AnimatedMesh meshes glide after them.
/// The level loader fills the slots and lists from the level's record.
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
    engine::Handle<engine::Node> runtimeScripts;
    /// Cancel flags: a newer routine of the same kind takes over from an older one.
    bool objectMoving = false;
    bool objectRotating = false;
    bool flagRotating = false;

    void Awake() override;
    void Start() override;

    /// The courier stepped on the switch.
    void SwitchPress();

    /// The stored position after the one the node stands at (within 0.5; the last match
    /// decides), wrapping round; the first when it stands at none. Zero for an empty list.
    static glm::vec3 GetDesiredMovePos(const engine::Node& movingObject,
                                       const std::vector<glm::vec3>& movePositions);
    /// The same for local y angles, "at" meaning within 25 degrees.
    static float GetDesiredRot(const engine::Node& rotatingObject,
                               const std::vector<float>& rotateAngles);
    /// The list of slot index (0 to 3); two zeros for any other index.
    std::vector<glm::vec3> GetMovePositions(int index) const;
    std::vector<float> GetRotAngles(int index) const;

  private:
    engine::Routine MoveObject(engine::Handle<engine::Node> target, glm::vec3 position);
    engine::Routine RotateObject(engine::Handle<engine::Node> target, float angle);
    engine::Routine PulseFlag();
    engine::Routine RotateFlag();
};

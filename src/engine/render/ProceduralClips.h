#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/AnimatorController.h"

namespace engine {

/// Small generic clips for AnimatorController states. Each poses one node found by a path
/// below the animator's node ("" is the animator's node itself); a missing node is skipped.
/// Clips set absolute local values around a base the caller gives, so any state can return a
/// node to its rest pose. They are plain data (see ProceduralClip), evaluated without a call
/// through a function per key.
namespace ProceduralClips {

/// Scale grows to base * (1 + amount) and back once per period (a smooth hump).
AnimatorController::Clip PulseScale(std::string path, glm::vec3 baseScale, float amount,
                                    float period);
/// Position rises by height and falls back once per period.
AnimatorController::Clip Bob(std::string path, glm::vec3 basePosition, float height, float period);
/// Turns about a local axis at a steady rate, starting from the base rotation.
AnimatorController::Clip Spin(std::string path, glm::quat baseRotation, glm::vec3 axis,
                              float degreesPerSecond);
/// Swings about a local axis by +-amplitude degrees once per period, phase in turns (0..1);
/// limbs of a walk cycle are swings with opposite phases.
AnimatorController::Clip Swing(std::string path, glm::quat baseRotation, glm::vec3 axis,
                               float amplitudeDegrees, float period, float phase = 0.0f);
/// Holds a node at a fixed local placement (a rest pose).
AnimatorController::Clip Hold(std::string path, glm::vec3 position, glm::quat rotation,
                              glm::vec3 scale);
/// Holds a node at a fixed local scale only, leaving its position and turn to others.
AnimatorController::Clip HoldScale(std::string path, glm::vec3 scale);
/// Runs several clips in order on the same time.
AnimatorController::Clip Combine(std::vector<AnimatorController::Clip> clips);

}  // namespace ProceduralClips
}  // namespace engine

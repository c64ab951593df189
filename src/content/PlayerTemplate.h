#pragma once

#include <glm/glm.hpp>
#include "content/PrefabRegistry.h"

#include "engine/render/AnimatorController.h"

namespace engine {
class Node;
}

namespace content {

/// Radius of the courier's head; his hats are modelled around it.
inline constexpr float kCourierHeadRadius = 0.17f;

/// Adds "player", the courier: a stick figure on "Meshes"/"Stickman" (head
/// "Stickman_heads_sphere" with its "HatContainer", body, arms and legs), the paint ring
/// "RotatingParticles"/ "ChangeColor", the package stack "Meshes"/"PackageContainer", and his
/// components.
void AddPlayerTemplate(PrefabRegistry& registry);

/// The courier as a model to look at (the showroom's): the same figure and animations under
/// "Meshes"/"Stickman", the head in the courier's colour, and his hat handler, but nothing
/// that plays.
void BuildCourierModel(engine::Node& root, glm::vec4 headColor);

/// The courier's states "Idle", "Moving" (walk cycle), "JumpBack" (a hop) and "Dance", each
/// selected by the boolean of the same name.
engine::AnimatorControllerRef CourierAnimatorController();

}  // namespace content

#pragma once

#include "content/PrefabRegistry.h"
#include "engine/render/AnimatorController.h"

namespace content {

/// Adds "player", the courier: a stick figure on "Meshes"/"Stickman" (head
/// "Stickman_heads_sphere", body, arms and legs), the paint ring "RotatingParticles"/
/// "ChangeColor", the package stack "Meshes"/"PackageContainer", and his components.
void AddPlayerTemplate(PrefabRegistry& registry);

/// The courier's states "Idle", "Moving" (walk cycle), "JumpBack" (a hop) and "Dance", each
/// selected by the boolean of the same name.
engine::AnimatorControllerRef CourierAnimatorController();

}  // namespace content

#pragma once

#include <glm/glm.hpp>

#include "engine/core/Node.h"

namespace content {

/// Where the showroom stands in the world: far behind the board, out of the board camera's
/// sight.
inline constexpr glm::vec3 kShowroomPosition{0.0f, 0.0f, -500.0f};

/// Fills "AlternateScenes"/"Skins", the skins menu's showroom: a small lit stage with the
/// courier model ("CourierModel", returned) on a podium, and "CameraContainer" with the
/// showroom camera ("SkinsCamera", disabled until the menu opens), which sways about him.
engine::Node* BuildShowroom(engine::Node& skins);

}  // namespace content

#pragma once

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine {

/// Builders of simple shapes with normals, clockwise front faces and one sub-mesh. Every
/// vertex gets the same uv, so a palette material colours the whole shape (pass the palette's
/// mesh u); colours per face come from separate meshes or materials.
namespace MeshPrimitives {

/// A box of the given size centred on the origin, flat-shaded.
MeshRef Box(glm::vec3 size, glm::vec2 uv = glm::vec2(0.0f));
/// A sphere centred on the origin, smooth-shaded; segments around, rings from pole to pole.
MeshRef Sphere(float radius, int segments = 16, int rings = 10, glm::vec2 uv = glm::vec2(0.0f));
/// A horizontal square of the given size facing up (+y), centred on the origin.
MeshRef Plane(glm::vec2 size, glm::vec2 uv = glm::vec2(0.0f));

}  // namespace MeshPrimitives
}  // namespace engine

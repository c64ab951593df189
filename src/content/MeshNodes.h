#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace content {

/// A toon material that reads the palette cell of swatch.
engine::MaterialRef PaletteMaterial(Palette::Swatch swatch, std::string name);
/// A toon material of one plain colour (no palette): "_BaseColor" is the albedo.
engine::MaterialRef FlatMaterial(glm::vec4 color, std::string name);
/// Gives node a mesh filter with mesh and a renderer with one material per sub-mesh.
void AddMesh(engine::Node& node, engine::MeshRef mesh,
             std::span<const engine::MaterialRef> materials);
inline void AddMesh(engine::Node& node, engine::MeshRef mesh,
                    std::initializer_list<engine::MaterialRef> materials) {
    AddMesh(node, std::move(mesh), std::span(materials.begin(), materials.size()));
}
/// A new child of parent at a local position.
engine::Node* ChildAt(engine::Node& parent, const char* name, glm::vec3 localPosition = {});
/// A state selected by a boolean parameter (empty: none), looping unless said otherwise.
engine::AnimatorController::State AnimState(std::string name, engine::AnimatorController::Clip clip,
                                            float duration, std::string parameter,
                                            bool loop = true);
/// The animation controller of objects that pulse on contact: "Pulse" swells the node at path
/// once; otherwise it rests at its template scale.
engine::AnimatorControllerRef PulseController(std::string path);

}  // namespace content

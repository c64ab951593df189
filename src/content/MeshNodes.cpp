/*
 * Builds toon materials, hangs meshes and child nodes in the scene, and assembles animator states,
 * with PulseController building both of its states through AnimState.
 */
#include "content/MeshNodes.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralClips.h"

namespace content {

// The swatch only shifts the lookup, so the mesh needs uv.x = Palette::kMeshU. For kWood, 0.0625 +
// 0.875 = 0.9375 falls in column 7, and 0.7 * 21 = 14.7 falls in row 14.
engine::MaterialRef PaletteMaterial(Palette::Swatch swatch, std::string name) {
    auto m = std::make_shared<engine::Material>("Toon", std::move(name));
    // One texture is shared by every palette material, so writing to it would recolour them all.
    m->SetTexture("_BaseMap", Palette::Texture());
    m->SetVector("_uvOffset", glm::vec4(swatch.uvOffsetX, 0, 0, 0));
    m->SetFloat("_TexAtten", swatch.texAtten);
    return m;
}

engine::MaterialRef FlatMaterial(glm::vec4 color, std::string name) {
    auto m = std::make_shared<engine::Material>("Toon", std::move(name));
    m->SetColor("_BaseColor", color);
    return m;
}

void AddMesh(engine::Node& node, engine::MeshRef mesh,
             std::span<const engine::MaterialRef> materials) {
    node.AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    node.AddComponent<engine::MeshRenderer>()->SetSharedMaterials(materials);
}

engine::Node* ChildAt(engine::Node& parent, const char* name, glm::vec3 localPosition) {
    // The parent must already belong to a scene, because that scene creates the child.
    engine::Node* n = parent.scene()->CreateNode(name, &parent);
    n->SetLocalPosition(localPosition);
    return n;
}

engine::AnimatorController::State AnimState(std::string name, engine::AnimatorController::Clip clip,
                                            float duration, std::string parameter, bool loop) {
    engine::AnimatorController::State state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    state.loop = loop;
    state.duration = duration;
    state.parameter = std::move(parameter);
    return state;
}

engine::AnimatorControllerRef PulseController(std::string path) {
    namespace clips = engine::ProceduralClips;
    auto c = std::make_shared<engine::AnimatorController>();
    // Scale only, so a spinning node keeps its turn.
    c->AddState(AnimState("Rest", clips::PulseScale(path, glm::vec3(1.0f), 0.0f, 1.0f), 1.0f, ""));
    // The clip and its state are given the same 0.33, so change both together.
    c->AddState(
        AnimState("Pulse", clips::PulseScale(path, glm::vec3(1.0f), 0.25f, 0.33f), 0.33f, "Pulse"));
    return c;
}

}  // namespace content

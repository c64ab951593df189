#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace content {

/// A toon material that reads one cell of the palette texture.
inline engine::MaterialRef PaletteMaterial(Palette::Swatch swatch, std::string name) {
    auto m = std::make_shared<engine::Material>("Toon", std::move(name));
    m->SetTexture("_BaseMap", Palette::Texture());
    m->SetVector("_uvOffset", glm::vec4(swatch.uvOffsetX, 0, 0, 0));
    m->SetFloat("_TexAtten", swatch.texAtten);
    return m;
}

/// Gives node a mesh filter with mesh and a renderer with one material per sub-mesh.
inline void AddMesh(engine::Node& node, engine::MeshRef mesh,
                    std::vector<engine::MaterialRef> materials) {
    node.AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    node.AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(materials));
}

}  // namespace content

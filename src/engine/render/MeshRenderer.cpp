/*
 * Registers renderers for their lifetime and copies shared materials only when a caller asks for
 * editable ones. instanced_ records that the slots hold private copies; setting shared materials
 * clears it, so the next editable access copies again.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/ComponentRegistry.h"

namespace engine {

MeshRenderer::MeshRenderer() {
    ComponentRegistry<MeshRenderer>::Add(this);
}

MeshRenderer::~MeshRenderer() {
    ComponentRegistry<MeshRenderer>::Remove(this);
}

void MeshRenderer::SetSharedMaterials(std::span<const MaterialRef> materials) {
    materials_.assign(materials.begin(), materials.end());
    instanced_ = false;
}

void MeshRenderer::SetSharedMaterial(MaterialRef material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_[0] = std::move(material);
    instanced_ = false;
}

void MeshRenderer::MakeInstances() {
    if (instanced_) return;
    // Empty slots get a default material, so callers can dereference them; a material used in two
    // slots becomes two copies.
    for (auto& m : materials_)
        m = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
    instanced_ = true;
}

Material& MeshRenderer::material() {
    if (materials_.empty()) materials_.push_back(std::make_shared<Material>());
    MakeInstances();
    return *materials_[0];
}

const MeshRenderer::MaterialList& MeshRenderer::materials() {
    MakeInstances();
    return materials_;
}

Material* MeshRenderer::materialAt(int slot) {
    // Checked first, so a bad slot copies nothing.
    if (slot < 0 || static_cast<std::size_t>(slot) >= materials_.size()) return nullptr;
    MakeInstances();
    return materials_[static_cast<std::size_t>(slot)].get();
}

}  // namespace engine

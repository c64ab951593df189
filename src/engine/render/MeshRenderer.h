#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
#include "engine/render/Material.h"

namespace engine {

/// Draws the MeshFilter's mesh on the same node, sub-mesh i with material slot i.
///
/// `sharedMaterials` may be shared by many renderers (a template's materials). `material()` and
/// `materials()` give this renderer its own copies the first time they are asked for, so a
/// change made through them never shows on another object.
class MeshRenderer final : public Component {
  public:
    MeshRenderer();
    ~MeshRenderer() override;

    // Kept in the engine's object memory: a board makes a renderer for every tile and wall.
    using MaterialList = std::vector<MaterialRef, ObjectAllocator<MaterialRef>>;

    const MaterialList& sharedMaterials() const { return materials_; }
    /// Replaces every slot; the renderer's own copies, if any, are dropped.
    void SetSharedMaterials(std::span<const MaterialRef> materials);
    void SetSharedMaterials(std::initializer_list<MaterialRef> materials) {
        SetSharedMaterials(std::span(materials.begin(), materials.size()));
    }
    /// Slot 0, or nullptr.
    MaterialRef sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(MaterialRef material);

    /// This renderer's own copy of slot 0 (made now if needed; a default toon material when
    /// the renderer had none).
    Material& material();
    /// This renderer's own copies of every slot.
    const MaterialList& materials();
    /// The renderer's own copy of one slot, or nullptr for a slot that does not exist.
    Material* materialAt(int slot);

    /// Whether the backend draws a soft contact shadow on the ground below this object.
    bool castsBlobShadow = false;
    /// Radius of that shadow in world units; 0 takes it from the bounds.
    float blobShadowRadius = 0.0f;

  private:
    void MakeInstances();

    MaterialList materials_;
    bool instanced_ = false;
};

}  // namespace engine

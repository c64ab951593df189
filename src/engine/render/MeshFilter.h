#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Holds the mesh that a MeshRenderer on the same node draws.
class MeshFilter final : public Component {
  public:
    const MeshRef& sharedMesh() const { return mesh_; }
    void SetSharedMesh(MeshRef mesh) {
        mesh_ = std::move(mesh);
        ownCopy_ = false;
        ++Mesh::boxChanges_;
    }
    /// This filter's own copy of the mesh, made on first access, so editing it never changes
    /// another object; an empty mesh when none is set.
    Mesh& mesh();

  private:
    MeshRef mesh_;
    bool ownCopy_ = false;
};

}  // namespace engine

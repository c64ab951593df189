#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace engine {

/// Triangle geometry: per-vertex positions, normals, uvs and optional colours, and one or more
/// sub-meshes of triangle indices (each drawn with the renderer's material of the same slot).
/// Front faces wind clockwise as seen from in front (left-handed world). Every change bumps
/// `version()` so a backend knows to upload it again.
///
/// A mesh can also be made on first use (Deferred): until something reads or changes it, it
/// holds only what makes it. A headless run never draws, so most of a level's geometry is
/// never made there; a drawing run makes each mesh in the frame that first draws it. Meshes
/// are read on the main thread, which is the one that makes them.
class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    /// A mesh that `make` fills (through the setters below) the first time anything reads
    /// or changes it; every reader sees it exactly as if `make` had run here.
    static std::shared_ptr<Mesh> Deferred(std::string name, std::function<void(Mesh&)> make);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<glm::vec3>& vertices() const {
        Realise();
        return vertices_;
    }
    const std::vector<glm::vec3>& normals() const {
        Realise();
        return normals_;
    }
    const std::vector<glm::vec2>& uv() const {
        Realise();
        return uv_;
    }
    /// Empty when the mesh has no vertex colours (they then count as white).
    const std::vector<glm::vec4>& colors() const {
        Realise();
        return colors_;
    }
    int vertexCount() const {
        Realise();
        return static_cast<int>(vertices_.size());
    }

    void SetVertices(std::vector<glm::vec3> v);
    void SetNormals(std::vector<glm::vec3> n);
    void SetUVs(std::vector<glm::vec2> uv);
    void SetColors(std::vector<glm::vec4> c);

    int subMeshCount() const {
        Realise();
        return static_cast<int>(subMeshes_.size());
    }
    /// Grows or shrinks the list of sub-meshes; new ones are empty.
    void SetSubMeshCount(int count);
    /// Replaces the indices of one sub-mesh (growing the list when needed). Indices that point
    /// past the vertices are dropped with their triangle, with one log line.
    void SetTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);
    /// The indices of one sub-mesh; empty for a sub-mesh that does not exist.
    const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;

    const Bounds& bounds() const {
        Realise();
        return bounds_;
    }
    void SetBounds(const Bounds& b) {
        Realise();
        bounds_ = b;
        ++boxChanges_;
    }
    /// Bounds := the box around every vertex.
    void RecalculateBounds();
    /// Normals := area-weighted average of the faces around each vertex.
    void RecalculateNormals();
    /// Removes all vertex data and sub-meshes.
    void Clear();

    std::uint32_t version() const {
        Realise();
        return version_;
    }
    /// Grows whenever any mesh's box may have changed or a MeshFilter took another mesh, so
    /// what was worked out from the boxes of meshes on show still holds while it stays.
    static std::uint64_t boxChanges() { return boxChanges_; }
    /// Whether the mesh is still only what makes it (nothing has read it yet).
    bool deferred() const { return static_cast<bool>(pending_); }

    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

  private:
    friend class MeshFilter;

    void Realise() const {
        if (pending_) RealiseNow();
    }
    void RealiseNow() const;
    /// Takes the other (made) mesh's contents; the change count is the caller's to keep.
    void CopyContentsOf(const Mesh& other);

    std::string name_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<glm::vec4> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    Bounds bounds_;
    std::uint32_t version_ = 1;
    // What fills the mesh on first use; empty once it has run (or for a mesh made eagerly).
    mutable std::function<void(Mesh&)> pending_;
    static inline std::uint64_t boxChanges_ = 0;
};

using MeshRef = std::shared_ptr<Mesh>;

}  // namespace engine

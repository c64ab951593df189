/*
 * Stores mesh data behind setters that replace a whole array at a time, and fills a deferred mesh
 * before its contents are used. The geometry setters, copies and readers call Realise first, so a
 * pending maker runs once and cannot later overwrite an edit. Triangles are checked against the
 * vertices present at that moment, so vertices have to be set before indices. Bounds and normals
 * are not refreshed by the setters; callers recalculate them once the geometry is in place.
 */
#include "engine/render/Mesh.h"

#include <limits>

#include "engine/core/Debug.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::Deferred(std::string name, std::function<void(Mesh&)> make) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->pending_ = std::move(make);
    return mesh;
}

void Mesh::RealiseNow() const {
    // Taken out first: the setters that `make` calls read the mesh too. Every mesh is made
    // non-const (shared as MeshRef), so filling it through a const reader is sound.
    std::function<void(Mesh&)> make = std::move(pending_);
    // A moved-from std::function has no specified value, so it is emptied explicitly; a leftover
    // callable would make the setters' Realise run this again.
    pending_ = nullptr;
    make(const_cast<Mesh&>(*this));
}

void Mesh::CopyContentsOf(const Mesh& other) {
    name_ = other.name_;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    uv_ = other.uv_;
    colors_ = other.colors_;
    subMeshes_ = other.subMeshes_;
    bounds_ = other.bounds_;
}

Mesh::Mesh(const Mesh& other) {
    other.Realise();  // a copy is of the made mesh, counting its own changes from 1
    CopyContentsOf(other);
}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    // A maker still pending here would run at the next read and replace the contents just
    // assigned.
    Realise();
    other.Realise();
    CopyContentsOf(other);
    ++version_;
    ++boxChanges_;
    return *this;
}

void Mesh::SetVertices(std::vector<glm::vec3> v) {
    Realise();
    vertices_ = std::move(v);
    ++version_;
}

void Mesh::SetNormals(std::vector<glm::vec3> n) {
    Realise();
    normals_ = std::move(n);
    ++version_;
}

void Mesh::SetUVs(std::vector<glm::vec2> uv) {
    Realise();
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::SetColors(std::vector<glm::vec4> c) {
    Realise();
    colors_ = std::move(c);
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    Realise();
    subMeshes_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    ++version_;
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh) {
    Realise();
    if (subMesh < 0) return;
    if (indices.size() % 3 != 0) {
        Debug::Log("Mesh " + name_ + ": index count " + std::to_string(indices.size()) +
                   " is not a multiple of 3; the last partial triangle is dropped");
        indices.resize(indices.size() - indices.size() % 3);
    }
    // A bad index would read past the vertex buffer on the GPU; drop the triangle instead.
    const auto n = static_cast<std::uint32_t>(vertices_.size());
    // Kept triangles are packed towards the front in place; out never passes i, so nothing unread
    // is overwritten. With 4 vertices, {0,1,4, 0,2,3} becomes {0,2,3} and out ends at 3.
    std::size_t out = 0;
    bool dropped = false;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) {
            dropped = true;
            continue;
        }
        indices[out++] = indices[i];
        indices[out++] = indices[i + 1];
        indices[out++] = indices[i + 2];
    }
    if (dropped) {
        Debug::Log("Mesh " + name_ + ": triangles with indices past " + std::to_string(n) +
                   " vertices dropped");
    }
    indices.resize(out);
    if (static_cast<std::size_t>(subMesh) >= subMeshes_.size())
        subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    ++version_;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    Realise();
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::uint32_t> kNone;
    if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= subMeshes_.size()) return kNone;
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::RecalculateBounds() {
    Realise();
    if (vertices_.empty()) {
        bounds_ = Bounds{};
    } else {
        glm::vec3 lo(std::numeric_limits<float>::max());
        // lowest() rather than min(), which for a float is the smallest positive value and would
        // give a wrong maximum for all-negative coordinates.
        glm::vec3 hi(std::numeric_limits<float>::lowest());
        for (const auto& v : vertices_) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    ++version_;
    ++boxChanges_;
}

void Mesh::RecalculateNormals() {
    Realise();
    std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.0f));
    for (const auto& tris : subMeshes_) {
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const glm::vec3& a = vertices_[tris[i]];
            const glm::vec3& b = vertices_[tris[i + 1]];
            const glm::vec3& c = vertices_[tris[i + 2]];
            // Clockwise front faces (left-handed world): the cross product order follows.
            const glm::vec3 face = glm::cross(b - a, c - a);
            // The cross product's length is twice the triangle's area, so adding it unnormalised
            // gives larger faces more weight.
            n[tris[i]] += face;
            n[tris[i + 1]] += face;
            n[tris[i + 2]] += face;
        }
    }
    for (auto& v : n) {
        const float len = glm::length(v);
        // Vertices in no triangle, or whose faces cancel out, have almost no length to divide by
        // and point up instead.
        v = len > 1e-12f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    normals_ = std::move(n);
    ++version_;
}

void Mesh::Clear() {
    Realise();
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.clear();
    bounds_ = Bounds{};
    // The count goes on rather than restarting, so the emptied mesh differs from the version last
    // seen.
    ++version_;
    ++boxChanges_;
}

}  // namespace engine

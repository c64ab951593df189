#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine::gl {

/// One mesh on the GPU: a vertex array with the vertex attributes (locations 0..3: position,
/// normal, uv, colour) and the index buffer holding every sub-mesh back to back.
struct GlMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    /// Per-instance data for the draws of this mesh, refilled by whoever draws it. Its own buffer,
    /// so the vertex array's instance attributes point at its start once and never move: Mesa
    /// treats a vertex array whose pointers keep changing as dynamic and lays its attributes out
    /// another way, and a software rasteriser then compiles a new vertex program mid-play.
    GLuint instances = 0;
    /// Whether the instance attributes have been pointed at `instances` (by the mesh pass, which
    /// owns their layout). Set through a const mesh: it changes GL state, not the mesh.
    mutable bool instancesPointed = false;
    /// What `instances` holds now: a draw whose instances are the same bytes (most of a board
    /// stands still) leaves the buffer alone, so the driver sees no new vertex data.
    mutable std::vector<std::byte> instancesHeld;
    /// How much of the toon lighting can be worked out per vertex with the same picture.
    enum class Shading : std::uint8_t {
        PerPixel,   ///< curved surfaces: the normal changes across a triangle
        PerVertex,  ///< every triangle has one normal, so its lighting is the same throughout
        PerFace,    ///< and one colour and uv too: the whole triangle is one colour
    };
    struct Range {
        std::uint32_t first = 0;  ///< index offset
        std::uint32_t count = 0;
        Shading shading = Shading::PerPixel;
        /// Flat triangles facing one of the 26 directions of a bevelled box (axes, edges,
        /// corners) come after the rest of the range, grouped by direction, in index order.
        struct Facing {
            glm::vec3 normal{0.0f};
            std::uint32_t count = 0;
        };
        std::vector<Facing> facings;
        /// Index offset of the same triangles for the per-face program (see WeldFlatCorners),
        /// in the same order; equal to first where nothing could be shared.
        std::uint32_t flatFirst = 0;
    };
    std::vector<Range> subMeshes;
    std::uint32_t version = 0;
    std::weak_ptr<Mesh> owner;
};

/// The triangles tris[0..count) with the first two corners of each pointed at one shared
/// vertex of the same position and uv. A triangle drawn with flat shading takes its colour
/// from its last corner (the provoking vertex in GL ES and WebGL) and the others only place it,
/// so the picture is the same while a faceted mesh, whose faces each carry their own copies of
/// the corners, needs about half as many vertices shaded. Positions and uvs compare bit for bit
/// (the uv decides where a mark's corners go). Each last corner stays as it was.
std::vector<std::uint32_t> WeldFlatCorners(const std::vector<glm::vec3>& positions,
                                           const std::vector<glm::vec2>& uvs,
                                           const std::uint32_t* tris, std::size_t count);

/// GPU copies of meshes, uploaded on first use and again whenever the mesh's version changes.
class GlMeshCache {
  public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// The GPU mesh, or nullptr for an empty mesh.
    const GlMesh* Get(const MeshRef& mesh);
    /// Frees the copies of meshes that no longer exist.
    void Collect();
    void Release();

  private:
    void Upload(GlMesh& g, const Mesh& mesh);
    static void Free(GlMesh& g);

    std::unordered_map<const Mesh*, GlMesh> entries_;
};

}  // namespace engine::gl

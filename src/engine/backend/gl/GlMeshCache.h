#pragma once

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
    };
    std::vector<Range> subMeshes;
    std::uint32_t version = 0;
    std::weak_ptr<Mesh> owner;
};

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

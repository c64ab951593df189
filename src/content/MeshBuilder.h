#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace content {

/// Collects procedural geometry (quads, boxes, bevelled boxes, cylinders) into one mesh with
/// several sub-meshes. Every shape comes out front-facing for the renderer (clockwise seen
/// from in front, left-handed world): triangles are wound from the outward normal they are
/// given, so callers never think about vertex order.
///
/// Shapes are placed through the current transform and go into the current sub-mesh; every
/// vertex gets the current uv (by default the palette's mesh u, so a palette material picks
/// the colour).
class MeshBuilder {
  public:
    /// Sides of an axis-aligned box, as bits of a mask.
    enum BoxSide : unsigned {
        kLeft = 1u << 0,    // -x
        kRight = 1u << 1,   // +x
        kBottom = 1u << 2,  // -y
        kTop = 1u << 3,     // +y
        kBack = 1u << 4,    // -z
        kFront = 1u << 5,   // +z
    };

    MeshBuilder();

    /// Sub-mesh that the next shapes go into (the renderer's material slot of the same index).
    void SetSubMesh(int subMesh);
    int subMesh() const { return subMesh_; }
    /// Maps every later shape (points and normals) through m. Identity by default.
    void SetTransform(const glm::mat4& m);
    /// The uv stamped on every later vertex.
    void SetUV(glm::vec2 uv);
    glm::vec2 uv() const { return uv_; }
    /// The vertex colour stamped on every later vertex (white by default; the mesh gets
    /// colours only when some vertex is not white).
    void SetColor(glm::vec4 color);

    /// One flat triangle whose front faces along normal (the winding follows the normal).
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal);
    /// A flat quad from four corners in order round its rim, front along normal.
    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal);
    /// An axis-aligned box (in the current transform) of the given centre and full size.
    void AddBox(glm::vec3 center, glm::vec3 size);
    /// A box whose twelve edges are chamfered by bevel (clamped to below half the smallest
    /// side). Faces looking up (the flat top) go to topSubMesh when it is 0 or above, the
    /// rest to the current sub-mesh. The sides in unseen (BoxSide bits) are left out, with the
    /// chamfer between an unseen side and an unseen top or bottom: for a box that no view sees
    /// from below, or one whose side is pressed against a neighbour of the same shape. Corners
    /// and upright chamfers stay (they show where four such boxes meet).
    void AddBevelledBox(glm::vec3 center, glm::vec3 size, float bevel, int topSubMesh = -1,
                        unsigned unseen = 0);
    /// A round rod from a to b with smooth sides and flat caps, segments around (at least 3).
    void AddCylinder(glm::vec3 a, glm::vec3 b, float radius, int segments = 8, bool caps = true);

    /// A smooth sphere of rings × segments quads (at least 3 × 3).
    void AddSphere(glm::vec3 center, float radius, int rings = 8, int segments = 12);
    /// A rod from a to b with half-sphere ends: a smooth limb.
    void AddCapsule(glm::vec3 a, glm::vec3 b, float radius, int segments = 8);
    /// A cone from a disc of radius round base up to tip, with smooth sides and a flat base.
    void AddCone(glm::vec3 base, glm::vec3 tip, float radius, int segments = 10);
    /// A surface of revolution about the y axis: profile points (radius, height) in order,
    /// with the outside on the right when walking along the profile (bottom to top walks up
    /// the outer wall). Smooth around; along the profile, corners sharper than 45 degrees
    /// stay hard.
    void AddLathe(const std::vector<glm::vec2>& profile, int segments = 12);

    bool empty() const;
    std::size_t vertexCount() const;
    /// A new mesh of everything added, with bounds. The builder keeps its contents. The
    /// mesh is made when it is first read (see engine::Mesh::Deferred), from the shapes as
    /// they were added, so it comes out exactly as if made here.
    engine::MeshRef Build(std::string name) const;

  private:
    // A shape or setting as added, replayed in order on a builder that makes them. Held
    // inline (the largest, a transform, is one matrix): a piece records hundreds of shapes,
    // and a std::function holding one of these would allocate for each.
    class Shape {
      public:
        template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Shape>) Shape(F f) : ops_(&kOps<F>) {
            static_assert(sizeof(F) <= kSize && alignof(F) <= kAlign);
            ::new (static_cast<void*>(storage_)) F(std::move(f));
        }
        Shape(const Shape& other) : ops_(other.ops_) { ops_->copy(storage_, other.storage_); }
        Shape(Shape&& other) noexcept : ops_(other.ops_) { ops_->move(storage_, other.storage_); }
        Shape& operator=(const Shape&) = delete;
        ~Shape() { ops_->destroy(storage_); }
        void operator()(MeshBuilder& m) const { ops_->call(storage_, m); }

      private:
        static constexpr std::size_t kSize = 64;
        static constexpr std::size_t kAlign = 16;
        struct Ops {
            void (*call)(const void*, MeshBuilder&);
            void (*copy)(void*, const void*);
            void (*move)(void*, void*) noexcept;
            void (*destroy)(void*) noexcept;
        };
        template <class F>
        static constexpr Ops kOps = {
            [](const void* f, MeshBuilder& m) { (*static_cast<const F*>(f))(m); },
            [](void* to, const void* from) { ::new (to) F(*static_cast<const F*>(from)); },
            [](void* to, void* from) noexcept { ::new (to) F(std::move(*static_cast<F*>(from))); },
            [](void* f) noexcept { static_cast<F*>(f)->~F(); }};
        alignas(kAlign) unsigned char storage_[kSize];
        const Ops* ops_;
    };
    void Record(Shape shape);
    // A builder that has made the first count of shapes.
    static MeshBuilder Made(const std::vector<Shape>* shapes, std::size_t count);
    void Fill(engine::Mesh& mesh) const;

    std::uint32_t AddVertex(glm::vec3 p, glm::vec3 n);
    void AddIndices(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A triangle with its own normal per corner, wound to face along faceNormal.
    void AddSmoothTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb,
                           glm::vec3 nc, glm::vec3 faceNormal);

    static constexpr std::size_t kFirstVertices = 64;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec4> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    int subMesh_ = 0;
    glm::mat4 transform_{1.0f};
    glm::mat3 normalTransform_{1.0f};
    bool mirrored_ = false;
    glm::vec2 uv_;
    glm::vec4 color_{1.0f};
    bool coloured_ = false;
    // Shapes are kept as added until a mesh built from them is read (a headless run reads
    // almost none); the builder that replays them makes them at once.
    bool recording_ = true;
    std::shared_ptr<std::vector<Shape>> shapes_;
};

}  // namespace content

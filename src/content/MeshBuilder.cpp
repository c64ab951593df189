/*
 * Turns simple shapes into triangle meshes in two passes. While a builder records, the shape and
 * state calls are kept as a list of functions and no geometry is made. Build hands that list to a
 * deferred mesh, and Made replays it on a fresh builder with recording off, where the same methods
 * run their geometry code. There the shapes end in AddVertex and AddIndices, which apply the
 * current transform, UV, colour and sub-mesh, so the order of calls decides the result. Fill then
 * copies the finished lists into the mesh.
 */
#include "content/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "content/Palette.h"

namespace content {
namespace {

// Vectors too short to have a direction yield the fallback, which avoids a division by zero.
glm::vec3 SafeNormalize(glm::vec3 v, glm::vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : fallback;
}

}  // namespace

MeshBuilder::MeshBuilder() : uv_(Palette::kMeshU, 0.5f) {}

// The raw number is recorded and clamped again on replay. The replaying builder starts from
// defaults, so it learns this state from the recorded call and not from the field set here; the
// same holds for SetUV and SetColor.
void MeshBuilder::SetSubMesh(int subMesh) {
    subMesh_ = std::max(0, subMesh);
    if (recording_) Record([subMesh](MeshBuilder& m) { m.SetSubMesh(subMesh); });
}

void MeshBuilder::SetUV(glm::vec2 uv) {
    uv_ = uv;
    if (recording_) Record([uv](MeshBuilder& m) { m.SetUV(uv); });
}

void MeshBuilder::SetColor(glm::vec4 color) {
    color_ = color;
    if (recording_) Record([color](MeshBuilder& m) { m.SetColor(color); });
}

// The list is made on the first recorded call, so a builder that was given nothing holds a null
// pointer. Build and vertexCount read that as a count of zero, and Made then does not touch the
// pointer.
void MeshBuilder::Record(Shape shape) {
    if (!shapes_) {
        shapes_ = std::make_shared<std::vector<Shape>>();
        shapes_->reserve(16);
    } else if (shapes_.use_count() > 1) {
        // A copy of this builder, or a mesh built from it, shares the list: only this
        // builder's own list grows.
        shapes_ = std::make_shared<std::vector<Shape>>(*shapes_);
    }
    shapes_->push_back(std::move(shape));
}

// Replays the first count entries in order on a new builder. The result depends on the list alone,
// so state that a shape relies on has to be in the list ahead of it.
MeshBuilder MeshBuilder::Made(const std::vector<Shape>* shapes, std::size_t count) {
    MeshBuilder made;
    // Must be off before the replay: with it on, the shapes would record themselves again instead
    // of making vertices.
    made.recording_ = false;
    for (std::size_t i = 0; i < count; ++i)
        (*shapes)[i](made);
    return made;
}

bool MeshBuilder::empty() const {
    return vertexCount() == 0;
}

// While recording, this replays the whole list to count, so it costs as much as making the
// geometry, and so does empty(). The number of entries would not do instead, because setting a
// colour or transform is an entry without vertices.
std::size_t MeshBuilder::vertexCount() const {
    if (!recording_) return vertices_.size();
    return Made(shapes_.get(), shapes_ ? shapes_->size() : 0).vertices_.size();
}

// Replaces the current transform and does not multiply onto it. Its 3x3 part must be invertible,
// so a scale of zero on an axis is not allowed. The inverse transpose keeps normals perpendicular
// under uneven scales such as a flattened sphere's. A negative determinant, as from a scale of
// (-1, 1, 1), marks a mirroring that AddIndices has to undo.
void MeshBuilder::SetTransform(const glm::mat4& m) {
    if (recording_) return Record([m](MeshBuilder& b) { b.SetTransform(m); });
    transform_ = m;
    normalTransform_ = glm::transpose(glm::inverse(glm::mat3(m)));
    mirrored_ = glm::determinant(glm::mat3(m)) < 0.0f;
}

// Appends to the four lists together, so one index fits them all, and returns that index.
std::uint32_t MeshBuilder::AddVertex(glm::vec3 p, glm::vec3 n) {
    if (vertices_.capacity() == 0) {
        // A piece of scenery is a few dozen to a few hundred vertices; four lists doubling
        // from one would each reallocate half a dozen times before that.
        vertices_.reserve(kFirstVertices);
        normals_.reserve(kFirstVertices);
        uvs_.reserve(kFirstVertices);
        colors_.reserve(kFirstVertices);
    }
    vertices_.push_back(glm::vec3(transform_ * glm::vec4(p, 1.0f)));
    normals_.push_back(SafeNormalize(normalTransform_ * n, glm::vec3(0, 1, 0)));
    uvs_.push_back(uv_);
    colors_.push_back(color_);
    // Once one vertex is not pure white the whole colour list goes to the mesh. White vertices are
    // stored too, which keeps the list as long as the others.
    coloured_ = coloured_ || color_ != glm::vec4(1.0f);
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

// Sub-mesh lists appear on first use. If the first triangle goes to sub-mesh 1, slot 0 is created
// empty, so slot numbers keep matching the material order.
void MeshBuilder::AddIndices(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto slot = static_cast<std::size_t>(subMesh_);
    if (slot >= subMeshes_.size()) subMeshes_.resize(slot + 1);
    auto& list = subMeshes_[slot];
    if (list.capacity() == 0) list.reserve(3 * kFirstVertices);
    // Shapes are wound before the transform; a mirroring one turns them inside out.
    if (mirrored_) std::swap(b, c);
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
}

void MeshBuilder::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal) {
    if (recording_) return Record([=](MeshBuilder& m) { m.AddTriangle(a, b, c, normal); });
    // Front faces satisfy cross(b − a, c − a) · normal > 0 (clockwise seen from in front in
    // our left-handed world); swap two corners when the caller's order is the other way.
    if (glm::dot(glm::cross(b - a, c - a), normal) < 0.0f) std::swap(b, c);
    const std::uint32_t ia = AddVertex(a, normal);
    const std::uint32_t ib = AddVertex(b, normal);
    const std::uint32_t ic = AddVertex(c, normal);
    AddIndices(ia, ib, ic);
}

// Corners must go round the rim, in either direction, since the quad is split along a-c. The
// winding test looks at a, b and c alone, so the four points should lie in a plane and a, b, c
// must not be in line.
void MeshBuilder::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    if (recording_) return Record([=](MeshBuilder& m) { m.AddQuad(a, b, c, d, normal); });
    const bool flip = glm::dot(glm::cross(b - a, c - a), normal) < 0.0f;
    const std::uint32_t ia = AddVertex(a, normal);
    const std::uint32_t ib = AddVertex(b, normal);
    const std::uint32_t ic = AddVertex(c, normal);
    const std::uint32_t id = AddVertex(d, normal);
    if (flip) {
        AddIndices(ia, ic, ib);
        AddIndices(ia, id, ic);
    } else {
        AddIndices(ia, ib, ic);
        AddIndices(ia, ic, id);
    }
}

// A zero bevel leaves just the six faces, with sharp edges.
void MeshBuilder::AddBox(glm::vec3 center, glm::vec3 size) {
    if (recording_) return Record([=](MeshBuilder& m) { m.AddBox(center, size); });
    AddBevelledBox(center, size, 0.0f);
}

// Builds up to six faces, then chamfers along the edges and a triangle at each corner. A set bit
// in unseen drops that face; topSubMesh, when not negative, moves the +y face alone to that
// sub-mesh, while the chamfers stay in the current one.
void MeshBuilder::AddBevelledBox(glm::vec3 center, glm::vec3 size, float bevel, int topSubMesh,
                                 unsigned unseen) {
    if (recording_)
        return Record(
            [=](MeshBuilder& m) { m.AddBevelledBox(center, size, bevel, topSubMesh, unseen); });
    const glm::vec3 e = glm::abs(size) * 0.5f;
    const float smallest = std::min({e.x, e.y, e.z});
    // Kept just under the smallest half extent so that opposite rims cannot cross. A 1 x 0.2 x 1
    // box has half extents 0.5, 0.1, 0.5, so a bevel of 0.06 stays as it is and one of 0.2 becomes
    // 0.0999.
    const float b = std::clamp(bevel, 0.0f, smallest * 0.999f);
    const int ownSubMesh = subMesh_;

    // Corner c (signs s) has three points, one on each of the faces that meet there, each
    // pulled in by the bevel along the other two axes.
    auto cornerPoint = [&](glm::vec3 s, int onAxis) {
        // With half extents 0.5, 0.1, 0.5 and a bevel of 0.06, the (+, +, +) corner's point on the
        // y face is (0.44, 0.1, 0.44) from the centre.
        glm::vec3 p;
        for (int k = 0; k < 3; ++k)
            p[k] = s[k] * (k == onAxis ? e[k] : e[k] - b);
        return center + p;
    };
    auto axis = [](int k, float sign) {
        glm::vec3 v(0.0f);
        v[k] = sign;
        return v;
    };
    // The side of axis k (0 x, 1 y, 2 z) on the sign's side, as its BoxSide bit.
    auto sideBit = [](int k, float sign) { return 1u << (2 * k + (sign > 0.0f ? 1 : 0)); };
    // From bit 0 the order is -x, +x, -y, +y, -z, +z, so the underside is 1 << 2 = 4. BoxSide has
    // to number its sides the same way.
    auto hidden = [&](int k, float sign) { return (unseen & sideBit(k, sign)) != 0; };

    // Faces: for each axis and side, the four corner points of that face, round the rim.
    for (int k = 0; k < 3; ++k) {
        const int u = (k + 1) % 3;
        const int v = (k + 2) % 3;
        for (float side : {-1.0f, 1.0f}) {
            const std::array<glm::vec2, 4> rim = {glm::vec2(-1, -1), glm::vec2(1, -1),
                                                  glm::vec2(1, 1), glm::vec2(-1, 1)};
            std::array<glm::vec3, 4> q;
            for (int i = 0; i < 4; ++i) {
                glm::vec3 s(0.0f);
                s[k] = side;
                s[u] = rim[static_cast<std::size_t>(i)].x;
                s[v] = rim[static_cast<std::size_t>(i)].y;
                q[static_cast<std::size_t>(i)] = cornerPoint(s, k);
            }
            if (hidden(k, side)) continue;
            const glm::vec3 n = axis(k, side);
            subMesh_ = (topSubMesh >= 0 && k == 1 && side > 0.0f) ? topSubMesh : ownSubMesh;
            AddQuad(q[0], q[1], q[2], q[3], n);
        }
    }
    // Restored before the chamfers, and for the shapes that follow.
    subMesh_ = ownSubMesh;
    // Without a bevel the three points of a corner coincide, so edges and corners would have no
    // area.
    if (b <= 0.0f) return;

    // Edges: between the faces of axes k and u, running along the third axis v.
    for (int k = 0; k < 3; ++k) {
        // Taking u as the axis after k visits the pairs xy, yz and zx once each; with four sign
        // pairs apiece that makes the twelve edges.
        const int u = (k + 1) % 3;
        const int v = (k + 2) % 3;
        for (float sk : {-1.0f, 1.0f}) {
            for (float su : {-1.0f, 1.0f}) {
                glm::vec3 lo(0.0f), hi(0.0f);
                lo[k] = hi[k] = sk;
                lo[u] = hi[u] = su;
                lo[v] = -1.0f;
                hi[v] = 1.0f;
                // A chamfer upright between two hidden sides still shows in the pit where four
                // boxes meet; one along the top or bottom does not.
                if ((k == 1 || u == 1) && hidden(k, sk) && hidden(u, su)) continue;
                const glm::vec3 n = glm::normalize(axis(k, sk) + axis(u, su));
                AddQuad(cornerPoint(lo, k), cornerPoint(hi, k), cornerPoint(hi, u),
                        cornerPoint(lo, u), n);
            }
        }
    }
    // Corners: one small triangle each.
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            for (float sz : {-1.0f, 1.0f}) {
                const glm::vec3 s(sx, sy, sz);
                AddTriangle(cornerPoint(s, 0), cornerPoint(s, 1), cornerPoint(s, 2),
                            glm::normalize(s));
            }
        }
    }
}

void MeshBuilder::AddCylinder(glm::vec3 a, glm::vec3 b, float radius, int segments, bool caps) {
    if (recording_)
        return Record([=](MeshBuilder& m) { m.AddCylinder(a, b, radius, segments, caps); });
    const glm::vec3 axisDir = SafeNormalize(b - a, glm::vec3(0, 1, 0));
    // The helper axis must not be parallel to the rod, or the cross product would vanish. Upright
    // rods therefore use x in place of y.
    const glm::vec3 other = std::abs(axisDir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(axisDir, other));
    const glm::vec3 side2 = glm::cross(axisDir, side);
    const int n = std::max(3, segments);
    constexpr float kTwoPi = 6.28318530718f;

    auto ring = [&](int i) {
        const float ang = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        return side * std::cos(ang) + side2 * std::sin(ang);
    };
    // Smooth sides: each vertex carries its own radial normal, so the rod reads round.
    for (int i = 0; i < n; ++i) {
        const glm::vec3 r0 = ring(i);
        const glm::vec3 r1 = ring(i + 1);
        const glm::vec3 p00 = a + r0 * radius, p01 = b + r0 * radius;
        const glm::vec3 p10 = a + r1 * radius, p11 = b + r1 * radius;
        const glm::vec3 faceNormal = glm::normalize(r0 + r1);
        // Tested per strip, so the winding comes out right whichever way a and b run.
        const bool flip = glm::dot(glm::cross(p01 - p00, p11 - p00), faceNormal) < 0.0f;
        const std::uint32_t i00 = AddVertex(p00, r0);
        const std::uint32_t i01 = AddVertex(p01, r0);
        const std::uint32_t i10 = AddVertex(p10, r1);
        const std::uint32_t i11 = AddVertex(p11, r1);
        if (flip) {
            AddIndices(i00, i11, i01);
            AddIndices(i00, i10, i11);
        } else {
            AddIndices(i00, i01, i11);
            AddIndices(i00, i11, i10);
        }
    }
    if (!caps) return;
    // The caps get vertices of their own with flat normals, which keeps the rim a hard edge.
    for (int i = 0; i < n; ++i) {
        const glm::vec3 r0 = ring(i) * radius;
        const glm::vec3 r1 = ring(i + 1) * radius;
        AddTriangle(b, b + r0, b + r1, axisDir);
        AddTriangle(a, a + r0, a + r1, -axisDir);
    }
}

engine::MeshRef MeshBuilder::Build(std::string name) const {
    if (recording_) {
        // The function shares ownership of the list and does not use this builder, which may be
        // destroyed or go on recording before it runs. Later shapes stay out, since Record copies
        // a shared list before adding to it.
        const std::size_t count = shapes_ ? shapes_->size() : 0;
        return engine::Mesh::Deferred(std::move(name),
                                      [shapes = shapes_, count](engine::Mesh& mesh) {
                                          Made(shapes.get(), count).Fill(mesh);
                                      });
    }
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    Fill(*mesh);
    return mesh;
}

// The sub-mesh count goes in before the triangle lists that are stored by slot, and the bounds
// come last because they depend on the vertices.
void MeshBuilder::Fill(engine::Mesh& mesh) const {
    mesh.SetVertices(vertices_);
    mesh.SetNormals(normals_);
    mesh.SetUVs(uvs_);
    if (coloured_) mesh.SetColors(colors_);
    mesh.SetSubMeshCount(static_cast<int>(subMeshes_.size()));
    for (std::size_t i = 0; i < subMeshes_.size(); ++i)
        mesh.SetTriangles(subMeshes_[i], static_cast<int>(i));
    mesh.RecalculateBounds();
}

// Each normal belongs to its corner, so a swap of b and c must take nb and nc along. There is no
// recording branch here: call it from shape methods that are already past theirs.
void MeshBuilder::AddSmoothTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na,
                                    glm::vec3 nb, glm::vec3 nc, glm::vec3 faceNormal) {
    if (glm::dot(glm::cross(b - a, c - a), faceNormal) < 0.0f) {
        std::swap(b, c);
        std::swap(nb, nc);
    }
    const std::uint32_t ia = AddVertex(a, na);
    const std::uint32_t ib = AddVertex(b, nb);
    const std::uint32_t ic = AddVertex(c, nc);
    AddIndices(ia, ib, ic);
}

// Rings run from the +y pole to the -y pole. With 6 rings and 10 segments there are 60 quads, less
// one triangle for each of the 20 at the poles, which gives 100 triangles.
void MeshBuilder::AddSphere(glm::vec3 center, float radius, int rings, int segments) {
    if (recording_)
        return Record([=](MeshBuilder& m) { m.AddSphere(center, radius, rings, segments); });
    const int nr = std::max(3, rings);
    const int ns = std::max(3, segments);
    constexpr float kPi = 3.14159265359f;
    auto dir = [&](int r, int s) {
        const float theta = kPi * static_cast<float>(r) / static_cast<float>(nr);
        const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(ns);
        return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi));
    };
    for (int r = 0; r < nr; ++r) {
        for (int s = 0; s < ns; ++s) {
            const glm::vec3 d00 = dir(r, s), d01 = dir(r, s + 1);
            const glm::vec3 d10 = dir(r + 1, s), d11 = dir(r + 1, s + 1);
            const glm::vec3 face = SafeNormalize(d00 + d01 + d10 + d11, d00);
            // The poles' quads collapse to one triangle each.
            if (r > 0)
                AddSmoothTriangle(center + d00 * radius, center + d01 * radius,
                                  center + d11 * radius, d00, d01, d11, face);
            if (r < nr - 1)
                AddSmoothTriangle(center + d00 * radius, center + d11 * radius,
                                  center + d10 * radius, d00, d11, d10, face);
        }
    }
}

// Whole spheres close the ends, their inner halves hidden in the rod, so capsules laid end to end
// join with a round elbow. Eight segments give spheres of max(4, 8 / 2 + 1) = 5 rings.
void MeshBuilder::AddCapsule(glm::vec3 a, glm::vec3 b, float radius, int segments) {
    if (recording_) return Record([=](MeshBuilder& m) { m.AddCapsule(a, b, radius, segments); });
    AddCylinder(a, b, radius, segments, false);
    AddSphere(a, radius, std::max(4, segments / 2 + 1), segments);
    AddSphere(b, radius, std::max(4, segments / 2 + 1), segments);
}

void MeshBuilder::AddCone(glm::vec3 base, glm::vec3 tip, float radius, int segments) {
    if (recording_) return Record([=](MeshBuilder& m) { m.AddCone(base, tip, radius, segments); });
    const glm::vec3 axisDir = SafeNormalize(tip - base, glm::vec3(0, 1, 0));
    const glm::vec3 other = std::abs(axisDir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(axisDir, other));
    const glm::vec3 side2 = glm::cross(axisDir, side);
    const int n = std::max(3, segments);
    constexpr float kTwoPi = 6.28318530718f;
    const float height = glm::length(tip - base);
    auto ring = [&](int i) {
        const float ang = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        return side * std::cos(ang) + side2 * std::sin(ang);
    };
    // The side normal leans up by the cone's slope.
    auto normal = [&](glm::vec3 r) {
        // This is perpendicular to the slant: for radius 3 and height 4 the normal is (4, 3) / 5
        // and the slant runs (-3, 4), whose dot product is 0.
        return SafeNormalize(r * height + axisDir * radius, axisDir);
    };
    for (int i = 0; i < n; ++i) {
        const glm::vec3 r0 = ring(i), r1 = ring(i + 1);
        const glm::vec3 n0 = normal(r0), n1 = normal(r1);
        // The tip has no single normal, so each side gets its own tip vertex with the mean of its
        // two base normals.
        const glm::vec3 nt = SafeNormalize(n0 + n1, axisDir);
        AddSmoothTriangle(base + r0 * radius, base + r1 * radius, tip, n0, n1, nt, nt);
        AddTriangle(base, base + r0 * radius, base + r1 * radius, -axisDir);
    }
}

// Sweeps a profile of (radius, height) points round the y axis. The profile must run outwards
// along the bottom, up the outside and inwards over the top; the other way round, the surface
// faces inwards. Fewer than two points make nothing.
void MeshBuilder::AddLathe(const std::vector<glm::vec2>& profile, int segments) {
    // The capture copies the profile, so a caller may pass a temporary list.
    if (recording_) return Record([=](MeshBuilder& m) { m.AddLathe(profile, segments); });
    const int n = std::max(3, segments);
    constexpr float kTwoPi = 6.28318530718f;
    // Outward normal of each profile step in (radius, height); nothing for a repeated point.
    std::vector<glm::vec2> stepNormals;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        // Turning the step a quarter clockwise gives its normal: a step straight up (0, 1) faces
        // outwards (1, 0), and a step inwards (-1, 0) faces up (0, 1).
        const glm::vec2 t = profile[i + 1] - profile[i];
        const float len = glm::length(t);
        stepNormals.push_back(len > 1e-6f ? glm::vec2(t.y, -t.x) / len : glm::vec2(0.0f));
    }
    const float smoothCos = std::cos(glm::radians(45.0f));
    // Neighbouring steps that turn by up to 45 degrees share a blended normal and look round;
    // sharper turns keep a crease. A dome in 14 degree steps is smooth, a square corner is hard. A
    // repeated profile point has a zero normal, which forces a crease at a gentle turn too.
    auto endNormal = [&](std::size_t step, std::size_t neighbour) {
        const glm::vec2 own = stepNormals[step];
        if (neighbour >= stepNormals.size()) return own;
        const glm::vec2 other = stepNormals[neighbour];
        if (other == glm::vec2(0.0f) || glm::dot(own, other) < smoothCos) return own;
        return glm::normalize(own + other);
    };
    auto around = [&](int s) {
        const float a = kTwoPi * static_cast<float>(s) / static_cast<float>(n);
        return glm::vec3(std::cos(a), 0.0f, std::sin(a));
    };
    auto point = [](glm::vec2 p, glm::vec3 dir) { return dir * p.x + glm::vec3(0, p.y, 0); };
    auto normal = [](glm::vec2 nrm, glm::vec3 dir) {
        return SafeNormalize(dir * nrm.x + glm::vec3(0, nrm.y, 0), glm::vec3(0, 1, 0));
    };
    for (std::size_t i = 0; i < stepNormals.size(); ++i) {
        if (stepNormals[i] == glm::vec2(0.0f)) continue;
        const glm::vec2 n0 = i > 0 ? endNormal(i, i - 1) : stepNormals[i];
        const glm::vec2 n1 = endNormal(i, i + 1);
        const glm::vec2 p0 = profile[i], p1 = profile[i + 1];
        for (int s = 0; s < n; ++s) {
            const glm::vec3 d0 = around(s), d1 = around(s + 1);
            const glm::vec3 face = normal(stepNormals[i], glm::normalize(d0 + d1));
            const glm::vec3 a = point(p0, d0), b = point(p0, d1);
            const glm::vec3 c = point(p1, d1), d = point(p1, d0);
            // A point on the axis closes the ring with a single triangle.
            if (p0.x > 1e-6f)
                AddSmoothTriangle(a, b, c, normal(n0, d0), normal(n0, d1), normal(n1, d1), face);
            if (p1.x > 1e-6f)
                AddSmoothTriangle(a, c, d, normal(n0, d0), normal(n1, d1), normal(n1, d0), face);
        }
    }
}

}  // namespace content

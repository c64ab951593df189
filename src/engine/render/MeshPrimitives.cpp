/*
 * Builds boxes, spheres and planes as plain vertex, normal and index arrays, then hands them to
 * Finish. The builders need not care about winding: FaceOutwards compares each triangle with its
 * vertex normals and flips it where needed, before Finish moves the arrays into a mesh and works
 * out its bounds.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::MeshPrimitives {

namespace {

// Orders each triangle so that it faces along its vertices' normals (clockwise front).
void FaceOutwards(const std::vector<glm::vec3>& v, const std::vector<glm::vec3>& n,
                  std::vector<std::uint32_t>& idx) {
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec3 face = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
        const glm::vec3 out = n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]];
        // A negative dot product means the winding opposes the normals; swapping two corners
        // reverses it.
        if (glm::dot(face, out) < 0.0f) std::swap(idx[i + 1], idx[i + 2]);
    }
}

MeshRef Finish(const char* name, std::vector<glm::vec3> v, std::vector<glm::vec3> n,
               std::vector<std::uint32_t> idx, glm::vec2 uv) {
    FaceOutwards(v, n, idx);
    auto mesh = std::make_shared<Mesh>(name);
    // Read before the move below, which leaves v without its contents.
    const std::size_t count = v.size();
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::vector<glm::vec2>(count, uv));
    // After SetVertices, because SetTriangles drops triangles whose indices are past the current
    // vertices.
    mesh->SetTriangles(std::move(idx), 0);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

MeshRef Box(glm::vec3 size, glm::vec2 uv) {
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> v, n;
    std::vector<std::uint32_t> idx;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 normal = axes[a] * sign;
            const glm::vec3 u = axes[(a + 1) % 3];
            const glm::vec3 w = axes[(a + 2) % 3];
            // Each face has four vertices of its own, 24 in all, since corners shared between
            // faces could not keep flat normals.
            const auto base = static_cast<std::uint32_t>(v.size());
            for (int k = 0; k < 4; ++k) {
                const float su = (k == 1 || k == 2) ? 1.0f : -1.0f;
                const float sw = (k >= 2) ? 1.0f : -1.0f;
                // For size (2, 4, 6), h is (1, 2, 3) and the first corner of the +x face is (1,
                // -1, -1) * h = (1, -2, -3).
                v.push_back((normal + u * su + w * sw) * h);
                n.push_back(normal);
            }
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                idx.push_back(base + k);
        }
    }
    return Finish("Box", std::move(v), std::move(n), std::move(idx), uv);
}

MeshRef Sphere(float radius, int segments, int rings, glm::vec2 uv) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<glm::vec3> v, n;
    std::vector<std::uint32_t> idx;
    for (int r = 0; r <= rings; ++r) {
        const float phi = 3.14159265f * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float theta = 6.2831853f * float(s) / float(segments);
            const glm::vec3 d(std::sin(phi) * std::cos(theta), std::cos(phi),
                              std::sin(phi) * std::sin(theta));
            v.push_back(d * radius);
            n.push_back(d);
        }
    }
    // Each ring repeats its first position at the end, so s + 1 needs no wrap; the defaults give
    // 17 * 11 = 187 vertices.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a =
                static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            const std::uint32_t b = a + row;
            // A quad touching a pole has one collapsed edge, so only its other triangle is added.
            if (r != 0) idx.insert(idx.end(), {a, b, a + 1});
            if (r != rings - 1) idx.insert(idx.end(), {a + 1, b, b + 1});
        }
    }
    return Finish("Sphere", std::move(v), std::move(n), std::move(idx), uv);
}

MeshRef Plane(glm::vec2 size, glm::vec2 uv) {
    const glm::vec2 h = size * 0.5f;
    std::vector<glm::vec3> v = {{-h.x, 0, -h.y}, {h.x, 0, -h.y}, {h.x, 0, h.y}, {-h.x, 0, h.y}};
    std::vector<glm::vec3> n(4, glm::vec3(0, 1, 0));
    return Finish("Plane", std::move(v), std::move(n), {0, 1, 2, 0, 2, 3}, uv);
}

}  // namespace engine::MeshPrimitives

#include "objects/CoasterBridgeCreator.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/KeptBuilds.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/path/PathCreator.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace {

// Two triangles joining corners 0 and 1 of one path vertex to those of the next.
constexpr std::array<std::uint32_t, 6> kFaceMap = {0, 8, 1, 1, 8, 9};
// Two triangles for each of the two F1 faces, from the flat-shaded copies 4..7.
constexpr std::array<std::uint32_t, 12> kSideMap = {4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5};

// Rails made for a world path with given measures; a level built again lays the same rails on
// the very same path objects (kept by shape and placement), so they are made once.
struct KeptRail {
    std::shared_ptr<const engine::VertexPath> path;  // held, so its address names no other path
    std::array<float, 4> measures;
    bool flatten;
    engine::MeshRef mesh;
};

constexpr std::size_t kKeptRails = 16;  // both rails of those pieces

// The measures a rail is made with, as they stood when it was asked for (the right rail's
// gauge comes negated).
struct RailMeasures {
    float width, height, verticalOffset, gaugeWidth;
    bool flatten;
};

void FillRail(engine::Mesh& mesh, const engine::VertexPath& path, const RailMeasures& measures);

std::deque<KeptRail>& KeptRails() {
    static engine::KeptStore<std::deque<KeptRail>> kept;
    return kept.Get();
}

}  // namespace

void CoasterBridgeCreator::Start() {
    CreateRoadMesh(true);
    CreateRoadMesh(false);
}

void CoasterBridgeCreator::CreateRoadMesh(bool leftSide) {
    engine::Node* piece = node()->parent();
    const engine::PathCreator* creator =
        piece ? piece->GetComponent<engine::PathCreator>() : nullptr;
    if (!creator) {
        engine::Debug::Log("CoasterBridgeCreator on " + node()->name() +
                           ": no path on the parent node, no rails built");
        return;
    }
    const std::shared_ptr<const engine::VertexPath> shared = creator->sharedPath();
    if (!leftSide) trackGaugeWidth = -trackGaugeWidth;
    const std::array<float, 4> measures{trackWidth, trackHeight, trackVerticalOffset,
                                        trackGaugeWidth};
    engine::MeshRef mesh;
    for (const KeptRail& k : KeptRails()) {
        if (k.path == shared && k.flatten == flattenSurface &&
            std::memcmp(k.measures.data(), measures.data(), sizeof measures) == 0) {
            mesh = k.mesh;
            break;
        }
    }
    if (!mesh) {
        mesh = BuildRoadMesh(shared, leftSide ? "BridgeTrackLeft" : "BridgeTrackRight");
        if (KeptRails().size() == kKeptRails) KeptRails().pop_front();
        KeptRails().push_back({shared, measures, flattenSurface, mesh});
    }

    engine::Node* rail =
        scene()->CreateNode(leftSide ? "BridgeTrackLeft" : "BridgeTrackRight", node());
    // The corners are world positions.
    rail->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    rail->SetPosition(glm::vec3(0.0f));
    rail->SetLocalScale(glm::vec3(1.0f));

    auto* filter = rail->GetComponent<engine::MeshFilter>();
    if (!filter) filter = rail->AddComponent<engine::MeshFilter>();
    auto* renderer = rail->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = rail->AddComponent<engine::MeshRenderer>();

    filter->SetSharedMesh(std::move(mesh));

    // Slot 1 draws the bottom faces and slot 2 the sides: the materials follow the sub-meshes
    // in this order, not their names.
    renderer->SetSharedMaterials({trackTop, trackSide, trackBottom});
}

engine::MeshRef CoasterBridgeCreator::BuildRoadMesh(std::shared_ptr<const engine::VertexPath> path,
                                                    const std::string& name) const {
    const RailMeasures measures{trackWidth, trackHeight, trackVerticalOffset, trackGaugeWidth,
                                flattenSurface};
    return engine::Mesh::Deferred(name, [path = std::move(path), measures](engine::Mesh& mesh) {
        FillRail(mesh, *path, measures);
    });
}

namespace {

// How far a rail's corner may stray from the curve where rings are left out. A rail right under
// the camera, as in a ride, spans about 0.007 a pixel: this is under a third of one.
constexpr float kChordError = 0.002f;
// How far a corner's normal may turn from its interpolated value (about 0.6 degrees), so that
// light across a long span shades as the curve would.
constexpr float kNormalError = 0.01f;

// One ring of a rail: its corners (0 and 1 on the +F2 face's edges along F1, 2 and 3 on the −F2
// face's) and the frame they stand in.
struct Ring {
    std::array<glm::vec3, 4> corners;
    glm::vec3 f1, f2;
    float time;
};

// Whether normal n is within kNormalError of the one interpolated between a and b at s.
bool NormalFits(glm::vec3 n, glm::vec3 a, glm::vec3 b, float s) {
    const glm::vec3 m = glm::mix(a, b, s);
    const float len = glm::length(m);
    return len > 0.5f && glm::length(n - m / len) <= kNormalError;
}

// The rings worth keeping, as indices into rings: the ends and, between, only those whose
// corners and normals the straight span between the kept neighbours would miss by more than
// the errors above. On a loop the last span runs back to ring 0, given as index n.
std::vector<std::size_t> KeptRings(const std::vector<Ring>& rings, bool closed) {
    const std::size_t n = rings.size();
    const std::size_t last = closed ? n : n - 1;
    auto at = [&](std::size_t i) -> const Ring& { return rings[i % n]; };
    auto spanFits = [&](std::size_t a, std::size_t b) {
        const Ring& ra = at(a);
        const Ring& rb = at(b);
        for (std::size_t i = a + 1; i < b; ++i) {
            const float s = static_cast<float>(i - a) / static_cast<float>(b - a);
            const Ring& r = at(i);
            for (std::size_t j = 0; j < 4; ++j) {
                const glm::vec3 d = r.corners[j] - glm::mix(ra.corners[j], rb.corners[j], s);
                if (glm::dot(d, d) > kChordError * kChordError) return false;
            }
            if (!NormalFits(r.f1, ra.f1, rb.f1, s) || !NormalFits(r.f2, ra.f2, rb.f2, s))
                return false;
        }
        return true;
    };
    std::vector<std::size_t> kept{0};
    std::size_t a = 0;
    while (a < last) {
        std::size_t b = a + 1;
        while (b < last && spanFits(a, b + 1))
            ++b;
        kept.push_back(b);
        a = b;
    }
    return kept;
}

void FillRail(engine::Mesh& mesh, const engine::VertexPath& path, const RailMeasures& measures) {
    const std::size_t pathVertices = path.vertexCount();
    const bool closed = path.isClosedLoop();

    const float w = std::abs(measures.width);
    const float h = measures.height;
    const float v = measures.verticalOffset;
    const float g = measures.gaugeWidth;
    const bool useUp = path.space() == engine::PathSpace::xyz && measures.flatten;
    const glm::vec3 up = path.up();

    std::vector<Ring> rings(pathVertices);
    for (std::size_t i = 0; i < pathVertices; ++i) {
        const glm::vec3 t = path.tangent(i);
        glm::vec3 f1 = path.normal(i);
        glm::vec3 f2 = glm::cross(t, f1);
        if (useUp) {
            // The frame of a level track: up stays up, the gauge lies level across it. A
            // vertical stretch has no level sideways direction and keeps the path's frame.
            const glm::vec3 side = glm::cross(t, up);
            const float len = glm::length(side);
            if (len > 1e-4f) {
                f1 = up;
                f2 = side / len;
            }
        }
        const glm::vec3 o = path.point(i) + f1 * v + f2 * g;
        rings[i] = {{o - f1 * w + f2 * h, o + f2 * h, o - f1 * w - f2 * h, o - f2 * h},
                    f1,
                    f2,
                    path.time(i)};
    }

    // Rings placed where the path bends: a straight or gently curving stretch needs few, and
    // every ring left out saves its eight corners' vertex work and eight triangles.
    std::vector<std::size_t> kept;
    if (pathVertices > 0) kept = KeptRings(rings, closed);
    // On a loop the last kept index is n, ring 0 again, which the modulo below joins.
    const std::size_t n = closed && kept.size() > 1 ? kept.size() - 1 : kept.size();
    // Quads between neighbouring rings, plus the one back to the start on a loop.
    const std::size_t quads = n == 0 ? 0 : (closed ? n : n - 1);
    const std::size_t q = 2 * quads;  // triangles per face group
    const auto vertexTotal = static_cast<std::uint32_t>(8 * n);

    std::vector<glm::vec3> vertices(8 * n, glm::vec3(0.0f));
    std::vector<glm::vec2> uvs(8 * n, glm::vec2(0.0f));
    std::vector<glm::vec3> normals(8 * n, glm::vec3(0.0f));
    std::vector<std::uint32_t> top(3 * q, 0);
    std::vector<std::uint32_t> bottom(3 * q, 0);
    std::vector<std::uint32_t> sides(6 * q, 0);

    for (std::size_t i = 0; i < n; ++i) {
        const Ring& r = rings[kept[i]];
        const std::size_t b = 8 * i;
        for (std::size_t j = 0; j < 4; ++j) {
            vertices[b + j] = r.corners[j];
            vertices[b + 4 + j] = r.corners[j];
        }

        normals[b + 0] = r.f2;
        normals[b + 1] = r.f2;
        normals[b + 2] = -r.f2;
        normals[b + 3] = -r.f2;
        normals[b + 4] = -r.f1;
        normals[b + 5] = r.f1;
        normals[b + 6] = -r.f1;
        normals[b + 7] = r.f1;

        uvs[b + 0] = glm::vec2(0.0f, r.time);
        uvs[b + 1] = glm::vec2(1.0f, r.time);

        if (i + 1 < n || closed) {
            const auto base = static_cast<std::uint32_t>(b);
            // The modulo closes a loop onto its first ring.
            for (std::size_t j = 0; j < 6; ++j) {
                top[6 * i + j] = (base + kFaceMap[j]) % vertexTotal;
                bottom[6 * i + j] = (base + 2 + kFaceMap[5 - j]) % vertexTotal;
            }
            for (std::size_t j = 0; j < 12; ++j)
                sides[12 * i + j] = (base + kSideMap[j]) % vertexTotal;
        }
    }

    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetUVs(std::move(uvs));
    mesh.SetNormals(std::move(normals));
    mesh.SetSubMeshCount(3);
    mesh.SetTriangles(std::move(top), 0);
    mesh.SetTriangles(std::move(bottom), 1);
    mesh.SetTriangles(std::move(sides), 2);
    mesh.RecalculateBounds();
}

}  // namespace

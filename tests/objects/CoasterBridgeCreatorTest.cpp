/*
 * Builds coaster rails from Bezier paths and checks the resulting meshes corner by corner. A Piece
 * holds a path on a root node and the rail builder on a child; a test adjusts them, runs one frame
 * through Build and then reads the left and right rail meshes. The meshes are rows of eight-vertex
 * rings, with the path time stored in the uv of a ring's first two vertices, which is how tests
 * match rings to path vertices. Rail vertices are in world space, so the root must be placed
 * before Build.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/path/PathCreator.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "objects/CoasterBridgeCreator.h"

using namespace engine;

namespace {

// Compares by distance between the points, not per component, and a failure prints both points
// without ending the test, so a loop over corners reports each one that is off.
void ExpectNear(glm::vec3 a, glm::vec3 b, float tol, const std::string& what = "") {
    EXPECT_LT(glm::length(a - b), tol) << what << " (" << a.x << ", " << a.y << ", " << a.z
                                       << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// A track piece: the path on the piece, the rail builder on its child, as the templates
// lay them out.
struct Piece {
    Scene scene;
    Node* root = nullptr;
    Node* track = nullptr;
    PathCreator* path = nullptr;
    CoasterBridgeCreator* rails = nullptr;

    // Only sets the nodes up; no rails exist until Build. That leaves room to move the root or set
    // flattenSurface first. The path goes on the root because the builder looks for it on its
    // parent, and the three materials are separate objects so that slot order can be checked by
    // pointer.
    explicit Piece(BezierPath curve, float spacing = VertexPath::kDefaultSpacing) {
        root = scene.CreateNode("Coaster");
        path = root->AddComponent<PathCreator>(std::move(curve), spacing);
        track = scene.CreateNode("Track", root);
        rails = track->AddComponent<CoasterBridgeCreator>();
        rails->trackTop = std::make_shared<Material>("Toon", "top");
        rails->trackSide = std::make_shared<Material>("Toon", "side");
        rails->trackBottom = std::make_shared<Material>("Toon", "bottom");
    }
    void Build() { scene.RunFrame(1.0f / 60.0f); }
    // The returned reference points at the mesh held by the rail's MeshFilter, so the piece has to
    // stay alive while it is in use.
    const Mesh& Rail(const char* name) const {
        Node* n = track->FindChild(name);
        EXPECT_NE(n, nullptr) << name;
        return *n->GetComponent<MeshFilter>()->sharedMesh();
    }
};

}  // namespace

TEST(CoasterBridgeCreator, OpenPathJoinsEachRingToTheNext) {
    // A straight track needs rings at its ends only, however many vertices its path has.
    Piece piece(BezierPath::Smooth({{0, 0, 0}, {0, 0, 4}}), 1.0f);
    piece.Build();
    ASSERT_EQ(piece.path->path().vertexCount(), 5u);
    // Rings, not path vertices: spacing 1 over a length of 4 gives five path vertices, but only
    // the two end rings are kept, so a rail has 16 vertices.
    const std::size_t n = 2;
    for (const char* name : {"BridgeTrackLeft", "BridgeTrackRight"}) {
        const Mesh& m = piece.Rail(name);
        EXPECT_EQ(m.vertexCount(), static_cast<int>(8 * n));
        ASSERT_EQ(m.subMeshCount(), 3);
        // An open path with n rings has n - 1 spans. Each span adds one quad (6 indices) to
        // sub-meshes 0 and 1 and two quads (12 indices) to sub-mesh 2.
        EXPECT_EQ(m.GetTriangles(0).size(), 6 * (n - 1));
        EXPECT_EQ(m.GetTriangles(1).size(), 6 * (n - 1));
        EXPECT_EQ(m.GetTriangles(2).size(), 12 * (n - 1));
        // The first block, and the last block, which closes the quads of the ring before
        // the end: nothing reaches past the last ring's corners.
        const std::vector<std::uint32_t> top0(m.GetTriangles(0).begin(),
                                              m.GetTriangles(0).begin() + 6);
        // Index 8 is corner 0 of the next ring. By position, corners 0 and 1 are the lower and
        // upper edge on the +F2 side, so this quad is the rail's face towards +F2.
        EXPECT_EQ(top0, (std::vector<std::uint32_t>{0, 8, 1, 1, 8, 9}));
        const std::vector<std::uint32_t> bottom0(m.GetTriangles(1).begin(),
                                                 m.GetTriangles(1).begin() + 6);
        // Corners 2 and 3 lie on the -F2 side, so sub-mesh 1 is the face towards -F2, whatever the
        // variable is called.
        EXPECT_EQ(bottom0, (std::vector<std::uint32_t>{11, 10, 3, 3, 10, 2}));
        const std::vector<std::uint32_t> sides0(m.GetTriangles(2).begin(),
                                                m.GetTriangles(2).begin() + 12);
        // Vertices 4 and 6 with their partners 12 and 14 form the underside; 5 and 7 with 13 and
        // 15 form the upper face. Sub-mesh 2 therefore holds both horizontal faces.
        EXPECT_EQ(sides0, (std::vector<std::uint32_t>{4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5}));
        // First vertex of the last span's starting ring. With two rings it is 0, so sub-mesh 0
        // ends on 9, corner 1 of the final ring.
        const auto base = static_cast<std::uint32_t>(8 * (n - 2));
        EXPECT_EQ(m.GetTriangles(0).back(), base + 9);
        EXPECT_EQ(m.GetTriangles(2).back(), base + 5);
        for (int s = 0; s < 3; ++s)
            for (std::uint32_t i : m.GetTriangles(s))
                EXPECT_LT(i, 8 * n);
        // The last ring carries the path's end time on its first two corners.
        EXPECT_EQ(m.uv()[8 * (n - 1) + 1], glm::vec2(1.0f, 1.0f));
    }
}

TEST(CoasterBridgeCreator, ClosedLoopWrapsItsLastBlockOntoTheFirstVertex) {
    std::vector<glm::vec3> ring;
    for (int i = 0; i < 6; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 6.0f;
        // The first point is not repeated at the end; the closed flag passed to Smooth joins point
        // 5 back to point 0.
        ring.emplace_back(3.0f * std::cos(a), 0.0f, 3.0f * std::sin(a));
    }
    Piece piece(BezierPath::Smooth(ring, true), 0.5f);
    piece.Build();
    const VertexPath& vp = piece.path->path();
    ASSERT_TRUE(vp.isClosedLoop());
    const std::size_t n = vp.vertexCount();
    const Mesh& m = piece.Rail("BridgeTrackLeft");
    EXPECT_EQ(m.vertexCount(), static_cast<int>(8 * n));
    // A loop has as many spans as rings, one more than an open path, because the last ring also
    // joins the first. Here a ring is expected at each path vertex.
    ASSERT_EQ(m.GetTriangles(0).size(), 6 * n);
    ASSERT_EQ(m.GetTriangles(1).size(), 6 * n);
    ASSERT_EQ(m.GetTriangles(2).size(), 12 * n);
    const auto last = static_cast<std::uint32_t>(8 * (n - 1));
    const auto& top = m.GetTriangles(0);
    // (0, 8, 1, 1, 8, 9) from the last vertex: 8(N−1) + 8 wraps to 0, + 9 to 1.
    EXPECT_EQ(std::vector<std::uint32_t>(top.end() - 6, top.end()),
              (std::vector<std::uint32_t>{last, 0, last + 1, last + 1, 0, 1}));
    const auto& bottom = m.GetTriangles(1);
    // The open pattern 11, 10, 3, 3, 10, 2 shifted to the last ring: 11 and 10 run past the vertex
    // count and wrap to 3 and 2, while the rest become last + 3 and last + 2.
    EXPECT_EQ(std::vector<std::uint32_t>(bottom.end() - 6, bottom.end()),
              (std::vector<std::uint32_t>{3, 2, last + 3, last + 3, 2, last + 2}));
    const auto& sides = m.GetTriangles(2);
    EXPECT_EQ(std::vector<std::uint32_t>(sides.end() - 12, sides.end()),
              (std::vector<std::uint32_t>{last + 4, last + 6, 6, 4, last + 4, 6, last + 5, 7,
                                          last + 7, 5, 7, last + 5}));
}

TEST(CoasterBridgeCreator, CornersFollowTheCrossSectionAndTheRightRailMirrorsTheLeft) {
    // Heading −z with the track's up along +y puts F2 = T × N on world +x.
    Piece piece(BezierPath::Smooth({{0, 0, 0}, {0, 0, -4}}), 1.0f);
    // Moving the root shows that the corners follow the path's world position, since the expected
    // values below start from vp.point.
    piece.root->SetPosition({2, 1, 3});
    piece.Build();
    const VertexPath& vp = piece.path->path();
    const Mesh& left = piece.Rail("BridgeTrackLeft");
    const Mesh& right = piece.Rail("BridgeTrackRight");
    // The width starts at 0.33 and is negated for the right rail, so it reads -0.33 once both are
    // built. The sign is what puts the right rail on the other side of the path.
    EXPECT_FLOAT_EQ(piece.rails->trackGaugeWidth, -0.33f);  // the field keeps the sign

    const glm::vec3 f1(0, 1, 0), f2(1, 0, 0);
    ASSERT_EQ(left.vertexCount(), right.vertexCount());
    ASSERT_EQ(left.vertexCount() % 8, 0);
    for (std::size_t b = 0; b < static_cast<std::size_t>(left.vertexCount()); b += 8) {
        // The path vertex this ring stands on, by the time it carries.
        std::size_t i = 0;
        // Rings can be fewer than path vertices, so b / 8 is not a path index. Here the second
        // ring carries time 1 and the search walks on to vertex 4; the bound on i keeps it inside
        // the path.
        while (i + 1 < vp.vertexCount() && vp.time(i) < left.uv()[b].y)
            ++i;
        const glm::vec3 p = vp.point(i);
        // 0.11 below the path point and 0.43 to its +x side.
        ExpectNear(left.vertices()[b + 0], p + glm::vec3(0.43f, -0.11f, 0), 1e-5f, "corner 0");
        // The rail's centre line is 0.33 to the side and 0.01 down, with a half width of 0.1: 0.33
        // + 0.1 = 0.43 for the outer corners and 0.33 - 0.1 = 0.23 for the inner ones.
        ExpectNear(left.vertices()[b + 1], p + glm::vec3(0.43f, -0.01f, 0), 1e-5f, "corner 1");
        ExpectNear(left.vertices()[b + 2], p + glm::vec3(0.23f, -0.11f, 0), 1e-5f, "corner 2");
        ExpectNear(left.vertices()[b + 3], p + glm::vec3(0.23f, -0.01f, 0), 1e-5f, "corner 3");
        // Each of the four positions is stored twice, first with a sideways normal and then with a
        // vertical one, so neighbouring faces meet at a hard edge instead of sharing a blended
        // normal.
        const std::array<glm::vec3, 8> normals = {f2, f2, -f2, -f2, -f1, f1, -f1, f1};
        for (std::size_t j = 0; j < 8; ++j) {
            if (j >= 4) {
                EXPECT_EQ(left.vertices()[b + j], left.vertices()[b + j - 4]);
            }
            ExpectNear(left.normals()[b + j], normals[j], 1e-5f, "normal");
            // The same cross-section 0.66 further along −F2.
            ExpectNear(right.vertices()[b + j], left.vertices()[b + j] - f2 * 0.66f, 1e-5f,
                       "right");
            ExpectNear(right.normals()[b + j], normals[j], 1e-5f, "right normal");
        }
        // Only vertices 0 and 1 carry a useful uv, with x telling them apart and y holding the
        // path time; the other six stay at zero.
        EXPECT_EQ(left.uv()[b + 0], glm::vec2(0.0f, vp.time(i)));
        EXPECT_EQ(left.uv()[b + 1], glm::vec2(1.0f, vp.time(i)));
        for (std::size_t j = 2; j < 8; ++j)
            EXPECT_EQ(left.uv()[b + j], glm::vec2(0.0f));
    }
}

TEST(CoasterBridgeCreator, RailNodesSitAtTheOriginWithTheMaterialsInSlotOrder) {
    Piece piece(BezierPath::Smooth({{0, 0, 0}, {0, 2, 4}, {3, 0, 8}}));
    piece.root->SetPosition({5, 0, 1});
    piece.root->SetRotation(math::EulerToQuat({0, 90, 0}));
    piece.Build();
    for (const char* name : {"BridgeTrackLeft", "BridgeTrackRight"}) {
        Node* rail = piece.track->FindChild(name);
        ASSERT_NE(rail, nullptr);
        // The vertices are already in world space, so a rail node that kept its parent's offset
        // and turn would apply them twice. Its world position and rotation must come out as origin
        // and identity although the track is moved and turned.
        ExpectNear(rail->position(), glm::vec3(0.0f), 1e-5f);
        EXPECT_GT(std::abs(glm::dot(rail->rotation(), glm::quat(1, 0, 0, 0))), 0.99999f);
        EXPECT_EQ(rail->localScale(), glm::vec3(1.0f));
        const auto& mats = rail->GetComponent<MeshRenderer>()->sharedMaterials();
        ASSERT_EQ(mats.size(), 3u);
        EXPECT_EQ(mats[0], piece.rails->trackTop);
        EXPECT_EQ(mats[1], piece.rails->trackSide);
        EXPECT_EQ(mats[2], piece.rails->trackBottom);
        // World corners: corner 0 lies G + H beside the moved path's start on the left
        // rail, H − G on the right.
        const Mesh& m = *rail->GetComponent<MeshFilter>()->sharedMesh();
        const float beside = std::string(name) == "BridgeTrackLeft" ? 0.43f : 0.23f;
        // Distance is used because it does not depend on the piece's rotation: about 0.444 for the
        // left rail and 0.255 for the right.
        EXPECT_NEAR(glm::length(m.vertices()[0] - piece.path->path().point(0)),
                    std::sqrt(beside * beside + 0.11f * 0.11f), 1e-4f);
        for (const glm::vec3& v : m.vertices()) {
            EXPECT_TRUE(glm::all(glm::lessThanEqual(m.bounds().min(), v + 1e-4f)));
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(m.bounds().max(), v - 1e-4f)));
        }
    }
    // Exactly the two rails are added under the track, the left one first.
    EXPECT_EQ(piece.track->childCount(), 2u);
    EXPECT_EQ(piece.track->child(0)->name(), "BridgeTrackLeft");
}

TEST(CoasterBridgeCreator, EveryTriangleFacesAlongItsCornerNormals) {
    // Our renderer draws clockwise-from-the-front triangles: cross(b − a, c − a) must point
    // the way the faces' normals say, on a curved, climbing and rolling path.
    BezierPath curve = BezierPath::Smooth({{0, 0, 0}, {1, 1, 3}, {3, 2, 4}, {4, 0, 8}});
    curve.SetTwist(2, 60.0f);
    Piece piece(std::move(curve));
    piece.Build();
    for (const char* name : {"BridgeTrackLeft", "BridgeTrackRight"}) {
        const Mesh& m = piece.Rail(name);
        for (int s = 0; s < 3; ++s) {
            const auto& tris = m.GetTriangles(s);
            int bad = 0;
            // On a straight track heading -z, triangle 0, 8, 1 has b - a along -z and c - a along
            // +y. Their cross product points to +x, which is F2, the normal stored on corners 0
            // and 1.
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                const glm::vec3 a = m.vertices()[tris[i]];
                const glm::vec3 b = m.vertices()[tris[i + 1]];
                const glm::vec3 c = m.vertices()[tris[i + 2]];
                const glm::vec3 face = glm::cross(b - a, c - a);
                // Comparing with zero inclusively also counts a triangle without area, whose cross
                // product is zero.
                for (std::size_t k = 0; k < 3; ++k)
                    if (glm::dot(face, m.normals()[tris[i + k]]) <= 0.0f) ++bad;
            }
            EXPECT_EQ(bad, 0) << name << " sub-mesh " << s;
        }
    }
}

TEST(CoasterBridgeCreator, RingsLeftOutOnACurveCostNoVisibleShape) {
    // A climbing, rolling curve at the ride's spacing: gentle stretches lose rings, and every
    // path vertex's corners lie within 0.002 of the span drawn past them.
    BezierPath curve = BezierPath::Smooth({{0, 0, 0}, {0, 0, 2}, {1, 1, 5}, {3, 2, 6}, {4, 0, 10}});
    curve.SetTwist(3, 40.0f);
    Piece piece(std::move(curve));
    piece.Build();
    const VertexPath& vp = piece.path->path();
    const Mesh& m = piece.Rail("BridgeTrackLeft");
    const std::size_t rings = static_cast<std::size_t>(m.vertexCount()) / 8;
    EXPECT_LT(rings, vp.vertexCount());
    EXPECT_GT(rings, 2u);
    EXPECT_EQ(m.uv()[0].y, 0.0f);
    EXPECT_EQ(m.uv()[8 * (rings - 1)].y, 1.0f);
    std::size_t ring = 0;
    for (std::size_t i = 0; i < vp.vertexCount(); ++i) {
        // Moves on to the span whose times enclose this path vertex. Path times rise, so ring
        // never has to go back, and stopping at rings - 2 keeps ring + 1 a valid ring for the last
        // vertex.
        while (ring + 2 < rings && m.uv()[8 * (ring + 1)].y <= vp.time(i))
            ++ring;
        const float t0 = m.uv()[8 * ring].y;
        const float t1 = m.uv()[8 * (ring + 1)].y;
        // Share of the span already covered: with ring times 0.2 and 0.4, a path vertex at 0.25
        // gives 0.25.
        const float s = (vp.time(i) - t0) / (t1 - t0);
        const glm::vec3 f1 = vp.normal(i);
        const glm::vec3 f2 = glm::cross(vp.tangent(i), f1);
        // Centre of the rail's upper face, worked out from the path alone, so the drawn mesh is
        // compared with an independent cross-section.
        const glm::vec3 o = vp.point(i) - f1 * 0.01f + f2 * 0.33f;
        const std::array<glm::vec3, 4> corners = {o - f1 * 0.1f + f2 * 0.1f, o + f2 * 0.1f,
                                                  o - f1 * 0.1f - f2 * 0.1f, o - f2 * 0.1f};
        for (std::size_t j = 0; j < 4; ++j) {
            const glm::vec3 drawn =
                glm::mix(m.vertices()[8 * ring + j], m.vertices()[8 * (ring + 1) + j], s);
            // The extra 0.0001 over the 0.002 limit leaves room for float rounding.
            ExpectNear(drawn, corners[j], 0.0021f,
                       "vertex " + std::to_string(i) + " corner " + std::to_string(j));
        }
    }
}

TEST(CoasterBridgeCreator, FlattenSurfaceKeepsARollingTrackLevel) {
    BezierPath curve = BezierPath::Smooth({{0, 0, 0}, {0, 0, 8}});
    curve.SetTwist(1, 90.0f);  // rolls onto its side by the end
    Piece rolled(curve, 1.0f);
    rolled.Build();
    Piece level(curve, 1.0f);
    level.rails->flattenSurface = true;
    level.Build();

    const Mesh& r = rolled.Rail("BridgeTrackLeft");
    const Mesh& f = level.Rail("BridgeTrackLeft");
    // Each mesh gets its own last ring, because the two builds need not keep the same number of
    // rings.
    const std::size_t rolledLast = static_cast<std::size_t>(r.vertexCount()) - 8;
    const std::size_t last = static_cast<std::size_t>(f.vertexCount()) - 8;
    // Rolled a quarter turn (up along −x), the left rail hangs below the path; flattened it
    // stays on the left of the path, level, at the height it starts with.
    ExpectNear(r.vertices()[rolledLast + 1], glm::vec3(0.01f, -0.43f, 8.0f), 1e-4f, "rolled");
    ExpectNear(f.vertices()[last + 1], glm::vec3(-0.43f, -0.01f, 8.0f), 1e-4f, "flattened");
    // The whole end ring must equal the first one moved 8 along z, so no part of the twist is left
    // in it.
    for (std::size_t j = 0; j < 8; ++j)
        ExpectNear(f.vertices()[last + j], f.vertices()[j] + glm::vec3(0, 0, 8), 1e-4f);
    ExpectNear(f.normals()[last + 5], glm::vec3(0, 1, 0), 1e-5f);
}

TEST(CoasterBridgeCreator, WithoutAPathOnTheParentNothingIsBuilt) {
    Scene scene;
    Node* root = scene.CreateNode("Coaster");
    Node* track = scene.CreateNode("Track", root);
    auto* rails = track->AddComponent<CoasterBridgeCreator>();
    // The capture has to exist before the frame runs, since that is when the message is logged.
    Debug::Capture log;
    scene.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(track->childCount(), 0u);
    // Still positive: with no path, the sign change for the right rail does not happen either.
    EXPECT_FLOAT_EQ(rails->trackGaugeWidth, 0.33f);
    EXPECT_EQ(log.Count("no path on the parent node"), 2u);
}

TEST(CoasterBridgeCreator, PiecesOfOneShapeStandingAlikeShareRailsOfTheSameMeasures) {
    const BezierPath curve = BezierPath::Smooth({{0, 0, 0}, {0, 1, 3}, {0, 0, 6}});
    // One path shape handed to all three pieces, so what they have in common is the same object
    // and not just equal numbers.
    const auto shape = std::make_shared<const VertexPath>(curve, 0.5f);
    Scene scene;
    // The pieces differ only in gauge. They stand at the same place because the vertices are in
    // world space, and a piece elsewhere would need different ones.
    auto piece = [&](float gauge) {
        Node* root = scene.CreateNode("Coaster");
        root->SetPosition({2, 0, 1});
        root->AddComponent<PathCreator>(curve, 0.5f, shape);
        Node* track = scene.CreateNode("Track", root);
        track->AddComponent<CoasterBridgeCreator>()->trackGaugeWidth = gauge;
        return track;
    };
    Node* a = piece(0.33f);
    Node* again = piece(0.33f);
    Node* wider = piece(0.4f);
    scene.RunFrame(1.0f / 60.0f);
    auto rail = [](Node* track, const char* name) {
        return track->FindChild(name)->GetComponent<MeshFilter>()->sharedMesh();
    };
    // Pointer comparison: equal pieces use one mesh object, while the other side or another gauge
    // gets its own.
    EXPECT_EQ(rail(a, "BridgeTrackLeft"), rail(again, "BridgeTrackLeft"));
    EXPECT_EQ(rail(a, "BridgeTrackRight"), rail(again, "BridgeTrackRight"));
    EXPECT_NE(rail(a, "BridgeTrackLeft"), rail(a, "BridgeTrackRight"));
    EXPECT_NE(rail(a, "BridgeTrackLeft"), rail(wider, "BridgeTrackLeft"));
    // Still negated on the right, as when it builds its own.
    EXPECT_FLOAT_EQ(again->GetComponent<CoasterBridgeCreator>()->trackGaugeWidth, -0.33f);

    // The same rails as a piece of its own makes.
    Piece own(curve, 0.5f);
    // This piece makes its own path from the same curve in a separate scene, so its mesh is
    // compared by content. The position has to match for the world-space vertices to be equal.
    own.root->SetPosition({2, 0, 1});
    own.Build();
    EXPECT_EQ(own.Rail("BridgeTrackRight").vertices(), rail(again, "BridgeTrackRight")->vertices());
    EXPECT_EQ(own.Rail("BridgeTrackRight").normals(), rail(again, "BridgeTrackRight")->normals());
}

/*
 * Tests how a PathCreator component turns a Bezier curve into sampled paths, one in the node's
 * local space and one in world space. The world path must follow changes to the node, its parents,
 * the curve and the vertex spacing, so the tests change one of these and then ask for the path
 * again. Later tests pass in a ready-made local sampling and compare addresses to see when it is
 * shared and when a piece gets its own.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/path/PathCreator.h"

using namespace engine;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol) {
    EXPECT_LT(glm::length(a - b), tol) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace

TEST(PathCreator, ServesThePathInWorldSpaceAndFollowsTheNode) {
    Scene scene;
    Node* parent = scene.CreateNode("Board");
    // Only z is stretched, so the local length of 4 along z becomes 12 in the world, and turning
    // the piece towards x brings it back to 4.
    parent->SetLocalScale({1, 1, 3});
    Node* piece = scene.CreateNode("Coaster", parent);
    auto* pc = piece->AddComponent<PathCreator>(BezierPath::Smooth({{0, 0, 0}, {0, 0, 4}}));

    EXPECT_NEAR(pc->localPath().length(), 4.0f, 1e-4f);
    EXPECT_NEAR(pc->path().length(), 12.0f, 1e-3f);  // stretched by the parent
    // The spacing limit holds for the stretched path, so it is not enough to scale up the local
    // vertices, which would then lie three times as far apart.
    EXPECT_LE(pc->path().spacing(), VertexPath::kDefaultSpacing);

    piece->SetLocalPosition({5, 0, 0});
    piece->SetLocalRotation(math::EulerToQuat({0, 90, 0}));
    // Turned a quarter about y the path runs along +x, now in the parent's unstretched x.
    EXPECT_NEAR(pc->path().length(), 4.0f, 1e-4f);
    ExpectNear(pc->path().PointAtDistance(0.0f), {5, 0, 0}, 1e-4f);
    // A distance past the end stops at the end point, here 5 + 4 = 9 along x.
    ExpectNear(pc->path().PointAtDistance(100.0f), {9, 0, 0}, 1e-4f);
    ExpectNear(pc->path().DirectionAtDistance(1.0f), {1, 0, 0}, 1e-4f);
    ExpectNear(pc->path().point(0), piece->position(), 1e-4f);
    // The rotation takes local forward onto the path's direction and keeps local up pointing up.
    const glm::quat q = pc->path().RotationAtDistance(2.0f);
    ExpectNear(q * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-4f);
    ExpectNear(q * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-4f);

    // The board moving carries the piece's path with it, though the piece itself stood still.
    parent->SetPosition({0, 2, 0});
    ExpectNear(pc->path().point(0), {5, 2, 0}, 1e-4f);
    ExpectNear(pc->path().PointAtDistance(100.0f), {9, 2, 0}, 1e-4f);
}

TEST(PathCreator, EditingThePathRebuildsIt) {
    Scene scene;
    Node* piece = scene.CreateNode("Coaster");
    piece->SetPosition({0, 2, 0});
    auto* pc = piece->AddComponent<PathCreator>();
    // A component without a curve still serves a path: it has no vertices, and asking it for a
    // point gives the node's position.
    EXPECT_EQ(pc->path().vertexCount(), 0u);
    ExpectNear(pc->path().PointAtDistance(1.0f), {0, 2, 0}, 1e-6f);  // the node's place

    pc->SetBezierPath(BezierPath::Smooth({{0, 0, 0}, {0, 0, 2}}));
    EXPECT_NEAR(pc->path().length(), 2.0f, 1e-4f);
    // The curve is changed through the returned reference, and the next call to path() must
    // already show the added anchor.
    pc->EditBezierPath().AddAnchor(BezierAnchor::Auto({0, 0, 6}));
    EXPECT_NEAR(pc->path().length(), 6.0f, 1e-4f);
    ExpectNear(pc->path().PointAtDistance(6.0f), {0, 2, 6}, 1e-4f);
    pc->SetVertexSpacing(1.0f);
    // Six units at a spacing of 1 make six steps and so seven vertices, counting both ends.
    EXPECT_EQ(pc->path().vertexCount(), 7u);
    EXPECT_EQ(pc->localPath().vertexCount(), 7u);
}

TEST(PathCreator, ASharedLocalSamplingIsUsedUntilThePathChanges) {
    Scene scene;
    const BezierPath curve = BezierPath::Smooth({{0, 0, 0}, {0, 0, 4}});
    // The shared sampling is const and is built from the same curve and spacing that the
    // components receive, so it matches what each would sample for itself.
    const auto shared = std::make_shared<const VertexPath>(curve, VertexPath::kDefaultSpacing);
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    auto* pa = a->AddComponent<PathCreator>(curve, VertexPath::kDefaultSpacing, shared);
    auto* pb = b->AddComponent<PathCreator>(curve, VertexPath::kDefaultSpacing, shared);
    // Equal addresses show that the component serves the shared object itself, not a copy of it.
    EXPECT_EQ(&pa->localPath(), shared.get());
    EXPECT_EQ(&pb->localPath(), shared.get());

    // An edit on one piece is its own: the other keeps the shared sampling.
    pa->EditBezierPath().AddAnchor(BezierAnchor::Auto({0, 0, 6}));
    EXPECT_NEAR(pa->localPath().length(), 6.0f, 1e-4f);
    EXPECT_EQ(&pb->localPath(), shared.get());
    EXPECT_NEAR(pb->localPath().length(), 4.0f, 1e-4f);
    // A new spacing makes the shared sampling unusable just as an edit does: 4 units at spacing 1
    // need 5 vertices, while the shared one keeps its 41.
    pb->SetVertexSpacing(1.0f);
    EXPECT_NE(&pb->localPath(), shared.get());
    EXPECT_EQ(pb->localPath().vertexCount(), 5u);
    EXPECT_EQ(shared->vertexCount(), 41u);
}

TEST(PathCreator, PiecesOfASharedShapeStandingAlikeShareTheirWorldPath) {
    Scene scene;
    const BezierPath curve = BezierPath::Smooth({{0, 0, 0}, {0, 0, 4}});
    const auto shape = std::make_shared<const VertexPath>(curve, VertexPath::kDefaultSpacing);
    auto piece = [&](glm::vec3 at) {
        Node* n = scene.CreateNode("Piece");
        n->SetPosition(at);
        return n->AddComponent<PathCreator>(curve, VertexPath::kDefaultSpacing, shape);
    };
    PathCreator* a = piece({1, 0, 0});
    PathCreator* again = piece({1, 0, 0});  // as a level built again places it
    PathCreator* elsewhere = piece({2, 0, 0});
    // World paths are shared only if the placement matches too; these are separate nodes with the
    // same shape and position, while the third stands one unit further along x.
    EXPECT_EQ(&a->path(), &again->path());
    EXPECT_NE(&a->path(), &elsewhere->path());
    ExpectNear(elsewhere->path().PointAtDistance(0.0f), {2, 0, 0}, 1e-6f);

    // The same as one sampled afresh, vertex for vertex.
    const VertexPath fresh(curve, VertexPath::kDefaultSpacing, a->node()->localToWorld());
    // A mismatch has to stop the test here, since the loop indexes both paths by the fresh one's
    // count.
    ASSERT_EQ(again->path().vertexCount(), fresh.vertexCount());
    for (std::size_t i = 0; i < fresh.vertexCount(); ++i)
        EXPECT_EQ(again->path().point(i), fresh.point(i));

    // An edited path is no longer the shape: it is sampled for itself.
    again->EditBezierPath().AddAnchor(BezierAnchor::Auto({0, 0, 6}));
    EXPECT_NEAR(again->path().length(), 6.0f, 1e-4f);
    // Editing one of two pieces that shared a world path must leave the other's untouched.
    EXPECT_NEAR(a->path().length(), 4.0f, 1e-4f);
}

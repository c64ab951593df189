/*
 * Tests each coaster piece first as a bare curve, then as a node tree built into a scene. The
 * curve tests sample a VertexPath over the piece's BezierPath and check its ends, its shape and
 * the offset table written in the header. The build tests place the finished piece as a level
 * would, then compare its tiles, rails and posts with the path that its PathCreator reports. The
 * last tests cover an unknown type and the plank and spark templates. Piece types are plain
 * indices from 0, and the shape test ties particular indices to particular shapes, so renumbering
 * the pieces breaks it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "content/CoasterPieces.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/math/Euler.h"
#include "engine/path/PathCreator.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "objects/CoasterBridgeCreator.h"

using namespace engine;
using content::kCoasterPieceCount;

namespace {

// Compares by straight-line distance, strictly under tol, so an error spread over several axes
// adds up. A miss is recorded without stopping the test, and the message carries both vectors.
void ExpectNear(glm::vec3 a, glm::vec3 b, float tol, const std::string& what = "") {
    EXPECT_LT(glm::length(a - b), tol) << what << " (" << a.x << ", " << a.y << ", " << a.z
                                       << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// Dereferences without a check: the node must exist and carry a MeshFilter with a mesh. The
// reference is good only as long as that mesh lives.
const Mesh& MeshOf(const Node* n) {
    return *n->GetComponent<MeshFilter>()->sharedMesh();
}

}  // namespace

TEST(CoasterPieces, EveryPieceStartsAndEndsLevelAlongZOnTheGrid) {
    for (int type = 0; type < kCoasterPieceCount; ++type) {
        SCOPED_TRACE(std::string(content::CoasterPieceName(type)));
        const BezierPath curve = content::CoasterPieceCurve(type);
        // Has to stop the test here, because front() and back() below are undefined on an empty
        // list.
        ASSERT_GE(curve.anchorCount(), 2u);
        const BezierAnchor& first = curve.anchors().front();
        const BezierAnchor& last = curve.anchors().back();
        // Exact on purpose: a piece's local origin is its start, so the root's position alone
        // places the first tile.
        EXPECT_EQ(first.position, glm::vec3(0.0f));
        // Explicit, horizontal end handles along +z.
        EXPECT_FALSE(first.autoHandles);
        EXPECT_FALSE(last.autoHandles);
        EXPECT_GT(first.handleOut.z, 0.0f);
        EXPECT_EQ(first.handleOut.x, 0.0f);
        EXPECT_EQ(first.handleOut.y, 0.0f);
        EXPECT_LT(last.handleIn.z, 0.0f);
        EXPECT_EQ(last.handleIn.x, 0.0f);
        EXPECT_EQ(last.handleIn.y, 0.0f);

        // The sampled path is checked as well as the anchors, since level handles alone say
        // nothing about the up vectors computed along the curve.
        const VertexPath vp(curve);
        const std::size_t n = vp.vertexCount();
        ExpectNear(vp.tangent(0), {0, 0, 1}, 1e-4f, "start direction");
        ExpectNear(vp.tangent(n - 1), {0, 0, 1}, 1e-4f, "end direction");
        ExpectNear(vp.normal(0), {0, 1, 0}, 1e-3f, "start up");
        ExpectNear(vp.normal(n - 1), {0, 1, 0}, 1e-3f, "end up");
        const glm::vec3 end = content::CoasterPieceEndOffset(type);
        ExpectNear(vp.point(n - 1), end, 1e-4f, "end point");
        // Rounding must change nothing, so an offset of 2.9999 fails even though it would pass a
        // tolerance. Levels add this offset to the piece's start to place the next section.
        EXPECT_EQ(end, glm::round(end)) << "the end tile must land on the grid";
        EXPECT_EQ(end.y, 0.0f);

        // Holds the smallest dot product between neighbouring up vectors. 1 means no turn between
        // two samples, 0.9 is a turn of about 26 degrees, and a flipped frame gives a value near
        // -1.
        float worst = 1.0f;
        float lowest = 0.0f;
        // Stops one short because each step reads the next normal. The last point is therefore not
        // part of lowest, but it was already held to within 1e-4 of an end whose y is 0.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            worst = std::min(worst, glm::dot(vp.normal(i), vp.normal(i + 1)));
            lowest = std::min(lowest, vp.point(i).y);
        }
        EXPECT_GT(worst, 0.9f) << "the track's frame flips";
        EXPECT_GT(lowest, -1e-4f) << "dips below the tiles";
    }
    // Types outside the range must give an empty name and a curve without anchors, one case above
    // the range and one below it.
    EXPECT_TRUE(content::CoasterPieceName(8).empty());
    EXPECT_EQ(content::CoasterPieceCurve(-1).anchorCount(), 0u);
}

TEST(CoasterPieces, EachCurveDoesWhatItsNameSays) {
    struct Shape {
        float minUp = 1.0f;      // lowest track-up y: below 0 the rider hangs upside down
        float maxClimb = -1.0f;  // steepest direction y: 1 is straight up
        float highest = 0.0f;
        int crests = 0;           // local height maxima
        float overItself = 0.0f;  // most height between far-apart points nearly one over the other
    };
    // Walks the path once for the extremes and, for every vertex, scans all later ones for a
    // crossing, so the cost grows with the square of the vertex count.
    auto measure = [](const VertexPath& vp) {
        Shape s;
        const std::size_t n = vp.vertexCount();
        for (std::size_t i = 0; i < n; ++i) {
            s.minUp = std::min(s.minUp, vp.normal(i).y);
            s.maxClimb = std::max(s.maxClimb, vp.tangent(i).y);
            s.highest = std::max(s.highest, vp.point(i).y);
            // Strict on the left and loose on the right, so a flat top counts once: for heights
            // 0.2, 0.5, 0.5, 0.3 the first 0.5 is a crest and the second is not. The two end
            // points have only one neighbour and are left out.
            if (i > 0 && i + 1 < n && vp.point(i).y > vp.point(i - 1).y &&
                vp.point(i).y >= vp.point(i + 1).y)
                ++s.crests;
            for (std::size_t j = i + 1; j < n; ++j) {
                // Points less than 3 units apart along the track are skipped. Without this, a
                // short steep climb would count as track passing over itself, because its own
                // points stand nearly above one another.
                if (vp.distance(j) - vp.distance(i) < 3.0f) continue;
                const glm::vec3 d = vp.point(j) - vp.point(i);
                // Measures the gap on the ground plane alone, and the height difference is then
                // the clearance between the two stretches.
                if (glm::length(glm::vec2(d.x, d.z)) < 0.8f)
                    s.overItself = std::max(s.overItself, std::abs(d.y));
            }
        }
        return s;
    };
    std::array<Shape, kCoasterPieceCount> shapes;
    for (int t = 0; t < kCoasterPieceCount; ++t)
        shapes[static_cast<std::size_t>(t)] = measure(VertexPath(content::CoasterPieceCurve(t)));

    // S-bends: sideways offsets of opposite sign, upright all along.
    EXPECT_GT(content::CoasterPieceEndOffset(0).x, 0.0f);
    EXPECT_LT(content::CoasterPieceEndOffset(1).x, 0.0f);
    // An up vector with y above 0.8 leans less than about 37 degrees from vertical.
    EXPECT_GT(shapes[0].minUp, 0.8f);
    EXPECT_GT(shapes[1].minUp, 0.8f);
    // Loop and both corkscrews turn the rider upside down; the corkscrews sideways, the loop
    // by climbing straight up.
    for (int t : {2, 3, 7})
        EXPECT_LT(shapes[static_cast<std::size_t>(t)].minUp, -0.95f) << t;
    // A direction with y above 0.99 is within about 8 degrees of straight up, while the 0.8 limit
    // on the corkscrews keeps their climb under about 53 degrees.
    EXPECT_GT(shapes[2].maxClimb, 0.99f);
    EXPECT_GT(shapes[2].overItself, 2.6f);
    EXPECT_LT(shapes[3].maxClimb, 0.8f);
    EXPECT_LT(shapes[7].maxClimb, 0.8f);
    // The corkscrews roll opposite ways: the first heads off to +x, the second to −x.
    auto sideways = [](int t) {
        // Finds the x farthest from the centre line and keeps its sign: 0, 0.4, -1.2, 0.3 gives
        // -1.2. The end offset could not tell the roll direction if the track swings out and comes
        // back.
        const VertexPath vp(content::CoasterPieceCurve(t));
        float x = 0.0f;
        for (std::size_t i = 0; i < vp.vertexCount(); ++i)
            if (std::abs(vp.point(i).x) > std::abs(x)) x = vp.point(i).x;
        return x;
    };
    EXPECT_GT(sideways(3), 1.0f);
    EXPECT_LT(sideways(7), -0.9f);
    // The wall: straight up, upright over the crest, never inverted.
    EXPECT_GT(shapes[4].maxClimb, 0.99f);
    EXPECT_GT(shapes[4].highest, 2.5f);
    // On a vertical stretch the up vector lies level, so its y is about 0. The limit sits slightly
    // below that to allow for sampling.
    EXPECT_GT(shapes[4].minUp, -0.1f);
    // The circle passes over its own way in, with room for the rider between.
    EXPECT_GT(shapes[5].overItself, 1.5f);
    EXPECT_GT(shapes[5].minUp, 0.8f);
    // Whoops: four bumps, low, upright.
    EXPECT_EQ(shapes[6].crests, 4);
    EXPECT_LT(shapes[6].highest, 1.0f);
    EXPECT_GT(shapes[6].minUp, 0.8f);
}

TEST(CoasterPieces, OffsetTableInTheHeaderMatchesTheCurves) {
    std::ifstream in(std::string(PARCELHOP_SOURCE_DIR) + "/src/content/CoasterPieces.h");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    // Groups are the type digit, the name, the x, y and z of the end offset, and the length. The
    // type is a single digit, and exactly one space must follow each comma inside the brackets.
    const std::regex row(
        R"(//\s+(\d)\s+(\w+):\s+\(([-+\d.]+), ([-+\d.]+), ([-+\d.]+)\)\s+([\d.]+))");
    int rows = 0;
    // The iterator keeps pointers into header and to row, so both must be named variables that
    // outlive the loop.
    for (auto it = std::sregex_iterator(header.begin(), header.end(), row);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const int type = std::stoi(m[1]);
        SCOPED_TRACE(m[0].str());
        EXPECT_EQ(m[2].str(), content::CoasterPieceName(type));
        const glm::vec3 listed(std::stof(m[3]), std::stof(m[4]), std::stof(m[5]));
        EXPECT_EQ(listed, content::CoasterPieceEndOffset(type));
        // A length written with one decimal can be 0.05 off from rounding, which this tolerance
        // just covers.
        EXPECT_NEAR(std::stof(m[6]), VertexPath(content::CoasterPieceCurve(type)).length(), 0.06f);
        ++rows;
    }
    // A row that the pattern fails to match is skipped silently, and this count is what exposes
    // it. It also fails if no row matched at all.
    EXPECT_EQ(rows, kCoasterPieceCount);
}

TEST(CoasterPieces, BuiltPieceHasTrackSupportsAndEndTilesAtThePathEnds) {
    for (int type = 0; type < kCoasterPieceCount; ++type) {
        SCOPED_TRACE(std::string(content::CoasterPieceName(type)));
        Scene scene;
        Node* level = scene.CreateNode("Level");
        Node* root = scene.CreateNode("Coaster", level);
        ASSERT_TRUE(content::BuildCoasterPiece(*root, type));
        // Placed by the level after it is built, as the loader does.
        root->SetPosition({3, 0, 5});
        // Moving and turning the root after the build means the tiles and the path agree below
        // only if both follow the root's transform.
        root->SetRotation(math::EulerToQuat({0, 90, 0}));
        EXPECT_EQ(root->tag(), "CoasterBridge");

        const VertexPath& vp = root->GetComponent<PathCreator>()->path();
        Node* start = root->FindChild("StartPath");
        Node* end = root->FindChild("EndPath");
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        // The ride looks up the piece through the tile's parent.
        EXPECT_EQ(start->parent(), root);
        EXPECT_EQ(end->parent(), root);
        EXPECT_EQ(start->tag(), "WalkableCube");
        EXPECT_EQ(end->tag(), "WalkableCube");
        ExpectNear(start->position(), vp.PointAtDistance(0.0f), 1e-4f, "start tile");
        ExpectNear(end->position(), vp.PointAtDistance(vp.length()), 1e-4f, "end tile");
        ExpectNear(start->position(), {3, 0, 5}, 1e-5f);
        // A tile's top face is at the node's y.
        const Bounds tile = MeshOf(end).bounds();
        EXPECT_NEAR(tile.max().y, 0.0f, 1e-6f);
        EXPECT_LT(tile.min().y, -0.1f);
        EXPECT_NEAR(tile.size().x, 0.96f, 1e-5f);

        Node* track = root->FindChild("Track");
        ASSERT_NE(track, nullptr);
        auto* rails = track->GetComponent<CoasterBridgeCreator>();
        ASSERT_NE(rails, nullptr);
        ASSERT_NE(rails->trackTop, nullptr);
        // The rail nodes are looked up only after a frame has run, so they may be made as late as
        // that frame.
        scene.RunFrame(1.0f / 60.0f);
        Node* left = track->FindChild("BridgeTrackLeft");
        ASSERT_NE(left, nullptr);
        ASSERT_NE(track->FindChild("BridgeTrackRight"), nullptr);
        // Rings of eight corners from the path's start to its end, fewer than its vertices
        // where the track runs nearly straight.
        const Mesh& rail = MeshOf(left);
        // Sixteen vertices are two rings, the least that can form a length of rail.
        EXPECT_EQ(rail.vertexCount() % 8, 0);
        EXPECT_GE(rail.vertexCount(), 16);
        EXPECT_LE(rail.vertexCount(), static_cast<int>(8 * vp.vertexCount()));
        // The checks above do not stop the test, so this guard keeps the uv indices in range. The
        // index count minus 8 is the first corner of the last ring: with 24 vertices it is 16,
        // where the third ring starts.
        if (rail.vertexCount() >= 16) {
            EXPECT_EQ(rail.uv()[0].y, 0.0f);
            EXPECT_EQ(rail.uv()[static_cast<std::size_t>(rail.vertexCount()) - 8].y, 1.0f);
        }

        // Posts stand on the ground and reach no higher than the track.
        Node* supports = root->FindChild("Supports");
        ASSERT_NE(supports, nullptr);
        const Mesh& posts = MeshOf(supports);
        if (type != 2) {  // the small loop stands on its own foot
            EXPECT_GT(posts.vertexCount(), 0);
        }
        float top = 0.0f;
        for (std::size_t i = 0; i < vp.vertexCount(); ++i)
            top = std::max(top, vp.point(i).y);
        // Mesh bounds are local while the path heights are in world space. They compare directly
        // because the root stands at y 0 and is turned only about the vertical axis.
        EXPECT_GT(posts.bounds().min().y, -1e-5f);
        EXPECT_LT(posts.bounds().max().y, top);
    }
}

TEST(CoasterPieces, UnknownTypeBuildsNothing) {
    Scene scene;
    Node* root = scene.CreateNode("Coaster");
    // Must exist before the build call in order to catch its message.
    Debug::Capture log;
    EXPECT_FALSE(content::BuildCoasterPiece(*root, 8));
    // A refused type must leave the root as it was, with neither children nor a path.
    EXPECT_EQ(root->childCount(), 0u);
    EXPECT_EQ(root->GetComponent<PathCreator>(), nullptr);
    EXPECT_TRUE(log.Contains("unknown path type 8"));
}

TEST(CoasterPieces, PlankLiesUnderTheRailsAndSparksBurstOnce) {
    Scene scene;
    Node* plank = MakeTemplate("Plank", content::BuildBridgePlank)->Instantiate(scene, nullptr);
    ASSERT_GE(plank->childCount(), 1u);
    auto* renderer = plank->child(0)->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetFloat("_TexAtten"), 1.0f);
    for (std::size_t i = 0; i < plank->childCount(); ++i) {
        const Bounds b = MeshOf(plank->child(i)).bounds();
        EXPECT_LE(b.max().y, -0.11f);  // under the rails' underside
    }
    const Bounds boards = MeshOf(plank->child(0)).bounds();
    EXPECT_GT(boards.size().x, 0.86f);  // wider than the outer edges of the rails
    EXPECT_LT(boards.size().z, 1.7f);   // a gap to the next plank

    Node* sparks = MakeTemplate("Sparks", content::BuildPlankSparks)->Instantiate(scene, nullptr);
    auto* ps = sparks->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // In world space, particles already thrown stay behind when their emitter moves on.
    EXPECT_EQ(ps->main.simulationSpace, ParticleSpace::World);
    // A frame passes before Play so that a system starting by itself would be noticed.
    scene.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(ps->isPlaying());  // waits for its colour
    ps->Play();
    scene.RunFrame(1.0f / 60.0f);
    EXPECT_GT(ps->particleCount(), 10);
    // With the frame above, 51 frames or 0.85 seconds have passed since Play.
    for (int frame = 0; frame < 50; ++frame)
        scene.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ps->particleCount(), 0);  // gone well within the second the ride gives it
}

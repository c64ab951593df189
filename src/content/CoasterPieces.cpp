#include "content/CoasterPieces.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ColorSymbols.h"
#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/Palette.h"
#include "engine/core/Debug.h"
#include "engine/core/KeptBuilds.h"
#include "engine/core/Scene.h"
#include "engine/path/PathCreator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "objects/CoasterBridgeCreator.h"

namespace content {
namespace {

using engine::BezierAnchor;
using engine::BezierPath;
using glm::vec3;

// Handle length, as a share of the radius, of a cubic that follows a quarter circle.
constexpr float kQuarter = 0.55228475f;

BezierAnchor Through(vec3 p, vec3 handleOut, float twist = 0.0f) {
    return BezierAnchor::Through(p, handleOut, twist);
}
BezierAnchor Auto(vec3 p, float twist = 0.0f) {
    return BezierAnchor::Auto(p, twist);
}

// Banking: a right-handed roll about the direction of travel tips the track's up to the
// left, so a right turn banks with a negative twist.

BezierPath SCurve0() {
    return BezierPath({Through({0, 0, 0}, {0, 0, 1.2f}), Auto({0.3f, 0.6f, 2.0f}, -20.0f),
                       Auto({1.0f, 1.0f, 4.0f}), Auto({1.7f, 0.6f, 6.0f}, 20.0f),
                       Through({2, 0, 8}, {0, 0, 1.2f})});
}

BezierPath SCurve1() {
    return BezierPath({Through({0, 0, 0}, {0, 0, 1.4f}), Auto({-0.45f, 0.7f, 2.5f}, 20.0f),
                       Auto({-1.5f, 1.2f, 5.0f}), Auto({-2.55f, 0.7f, 7.5f}, -20.0f),
                       Through({-3, 0, 10}, {0, 0, 1.4f})});
}

// In at x = −0.6, round a circle of radius 1.4 in the y–z plane while drifting to +0.6, so
// the way out passes beside the way in, then a long run back onto the axis. The circle stands
// near the start, small enough that from the camera's height the courier shows over its top
// once he has landed.
BezierPath Loop0() {
    const float r = 1.4f;
    const float k = r * kQuarter;
    const float in = 1.8f;     // z of the circle's bottom
    const float drift = 0.1f;  // a third of the drift per quarter
    return BezierPath({Through({0, 0, 0}, {0, 0, 0.9f}), Through({-0.6f, 0, in}, {drift, 0, k}),
                       Through({-0.3f, r, in + r}, {drift, k, 0}),
                       Through({0, 2.0f * r, in}, {drift, 0, -k}),
                       Through({0.3f, r, in - r}, {drift, -k, 0}),
                       Through({0.6f, 0, in}, {drift, 0, k}), Through({0, 0, 7}, {0, 0, 1.2f})});
}

// One helical turn round an axis along z, bottom at y 0.8, radius 1.2, pitch 6. The twists
// turn the track's up towards the axis all the way round (upside down at the top); they were
// measured against the untwisted frame and end on a whole turn, so the track leaves level.
BezierPath CorkScrew0() {
    const float k = 1.2f * kQuarter;
    const float z = 0.5f;  // a third of the quarter pitch
    return BezierPath({Through({0, 0, 0}, {0, 0, 1.2f}), Through({0, 0.8f, 3.0f}, {k, 0, z}, 34.0f),
                       Through({1.2f, 2.0f, 4.5f}, {0, k, z}, 107.0f),
                       Through({0, 3.2f, 6.0f}, {-k, 0, z}, 180.0f),
                       Through({-1.2f, 2.0f, 7.5f}, {0, -k, z}, 253.0f),
                       Through({0, 0.8f, 9.0f}, {k, 0, z}, 326.0f),
                       Through({0, 0, 12}, {0, 0, 1.2f}, 360.0f)});
}

// The mirror turn, tighter: radius 1.0, pitch 5, bottom at y 1.0.
BezierPath CorkScrew1() {
    const float k = 1.0f * kQuarter;
    const float z = 5.0f / 12.0f;
    return BezierPath({Through({0, 0, 0}, {0, 0, 1.2f}),
                       Through({0, 1.0f, 3.0f}, {-k, 0, z}, -36.0f),
                       Through({-1.0f, 2.0f, 4.25f}, {0, k, z}, -108.0f),
                       Through({0, 3.0f, 5.5f}, {k, 0, z}, -180.0f),
                       Through({1.0f, 2.0f, 6.75f}, {0, -k, z}, -252.0f),
                       Through({0, 1.0f, 8.0f}, {-k, 0, z}, -324.0f),
                       Through({0, 0, 11}, {0, 0, 1.2f}, -360.0f)});
}

// Up a vertical wall (quarter circle of radius 1.2, then straight up) to a crest of radius 0.9
// at y 2.6, and down a long slope gentler than the camera's line of sight, so that nothing of
// the piece stands between the camera and the courier on the way down or at the landing.
BezierPath WallClimb0() {
    const float k1 = 1.2f * kQuarter;
    const float k2 = 0.9f * kQuarter;
    return BezierPath({Through({0, 0, 0}, {0, 0, 0.3f}), Through({0, 0, 0.6f}, {0, 0, k1}),
                       Through({0, 1.2f, 1.8f}, {0, k1, 0}), Through({0, 1.7f, 1.8f}, {0, k2, 0}),
                       Through({0, 2.6f, 2.7f}, {0, 0, k2}),
                       Through({0, 1.3f, 5.0f}, glm::normalize(vec3(0, -0.52f, 1)) * 0.9f),
                       Through({0, 0, 8}, {0, 0, 1.2f})});
}

// A right turn round a circle of radius 2 centred at (2, ·, 2), climbing to 2.0 so that it
// crosses over its own way in, then down to the end. Banked into the turn.
BezierPath Circle0() {
    const float r = 2.0f;
    const float k = r * kQuarter;
    return BezierPath({Through({0, 0, 0}, {0, 0, 0.7f}), Through({0, 0, 2.0f}, {0, 0, k}),
                       Through({r, 0.4f, 2.0f + r}, {k, 0.18f, 0}, -20.0f),
                       Through({2.0f * r, 1.0f, 2.0f}, {0, 0.2f, -k}, -20.0f),
                       Through({r, 1.6f, 2.0f - r}, {-k, 0.18f, 0}, -20.0f),
                       Through({0, 2.0f, 2.0f}, {0, 0, 2.5f}), Through({0, 0, 9}, {0, 0, 1.5f})});
}

BezierPath Whoops0() {
    std::vector<BezierAnchor> a{Through({0, 0, 0}, {0, 0, 0.5f})};
    for (int i = 0; i < 7; ++i) {
        const float y = i % 2 == 0 ? 0.6f : 0.2f;  // crest, trough, crest ...
        a.push_back(Through({0, y, 1.5f + static_cast<float>(i)}, {0, 0, 0.4f}));
    }
    a.push_back(Through({0, 0, 9}, {0, 0, 0.5f}));
    return BezierPath(std::move(a));
}

constexpr std::array<std::string_view, kCoasterPieceCount> kNames = {
    "sCurve0", "sCurve1", "loop0", "corkScrew0", "wallClimb0", "circle0", "whoops0", "corkScrew1"};

// A path tile: a slightly bevelled sandy slab whose top face is at the node's y. Every end
// tile of every piece shares one mesh and one pair of materials.
void BuildEndTile(engine::Node& tile) {
    static engine::KeptBuild<engine::MeshRef> meshKept;
    const engine::MeshRef& mesh = meshKept.Get([] {
        MeshBuilder b;
        constexpr float kSide = 0.96f;  // a hairline gap between neighbouring tiles
        constexpr float kThickness = 0.3f;
        b.AddBevelledBox({0, -kThickness * 0.5f, 0}, {kSide, kThickness, kSide}, 0.05f, 1);
        return b.Build("CoasterEndTile");
    });
    static engine::KeptBuild<std::vector<engine::MaterialRef>> materialsKept;
    const std::vector<engine::MaterialRef>& materials = materialsKept.Get([] {
        return std::vector<engine::MaterialRef>{PaletteMaterial(Palette::kSandSide, "TileSide"),
                                                PaletteMaterial(Palette::kSandTop, "TileTop")};
    });
    tile.SetTag("WalkableCube");
    AddMesh(tile, mesh, materials);
}

// The head cap of a post standing straight up to top: the very fan AddCylinder would cap it
// with (its ring starts along -z, then turns to -x).
void AddPostHead(MeshBuilder& b, vec3 top, float radius, int segments) {
    constexpr float kTwoPi = 6.28318530718f;
    auto ring = [&](int i) {
        const float ang = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        return vec3(0, 0, -1) * std::cos(ang) + vec3(-1, 0, 0) * std::sin(ang);
    };
    for (int i = 0; i < segments; ++i)
        b.AddTriangle(top, top + ring(i) * radius, top + ring(i + 1) * radius, vec3(0, 1, 0));
}

// Posts from under the rails down to the ground wherever the track is upright enough to
// stand on them and no other part of the track lies below; a tie joins the rails over each
// pair of posts.
engine::MeshRef BuildSupports(const engine::VertexPath& path, const CoasterBridgeCreator& rails) {
    constexpr float kSpacing = 1.5f;
    constexpr float kPostRadius = 0.035f;
    constexpr float kMinHeight = 0.35f;  // lower than this the track needs no post
    constexpr float kMinUpright = 0.3f;  // track up's y: posts under steep or inverted track
                                         // would run through the rider
    constexpr float kClearance = 0.45f;  // horizontal distance to track passing below
    constexpr float kSelf = 0.8f;        // track this near along the path is the post's own
    MeshBuilder b;
    const float below = rails.trackVerticalOffset - std::abs(rails.trackWidth);
    const float gauge = std::abs(rails.trackGaugeWidth);
    const float length = path.length();
    for (float d = kSpacing * 0.5f; d < length - kSpacing * 0.25f; d += kSpacing) {
        const vec3 p = path.PointAtDistance(d);
        const vec3 t = path.DirectionAtDistance(d);
        const vec3 n = path.NormalAtDistance(d);
        if (n.y < kMinUpright) continue;
        const vec3 across = glm::normalize(glm::cross(t, n));
        std::array<vec3, 2> tops{};
        int posts = 0;
        for (float side : {1.0f, -1.0f}) {
            const vec3 top = p + n * below + across * (side * gauge);
            if (top.y < kMinHeight) continue;
            bool blocked = false;
            for (std::size_t i = 0; i < path.vertexCount() && !blocked; ++i) {
                if (std::abs(path.distance(i) - d) < kSelf) continue;
                const vec3 q = path.point(i);
                const float flat = glm::length(glm::vec2(q.x - top.x, q.z - top.z));
                blocked = flat < kClearance && q.y < top.y;
            }
            if (blocked) continue;
            // The foot's cap faces the ground, where no camera looks up at it: only the head
            // keeps one, for a tilted rail's underside leaves an edge of it in sight.
            b.AddCylinder({top.x, 0.0f, top.z}, top, kPostRadius, 8, false);
            AddPostHead(b, top, kPostRadius, 8);
            b.AddBox({top.x, 0.02f, top.z}, {0.14f, 0.04f, 0.14f});
            tops[static_cast<std::size_t>(posts++)] = top;
        }
        if (posts == 2) b.AddCylinder(tops[0], tops[1], kPostRadius * 0.8f, 6, false);
    }
    return b.Build("CoasterSupports");
}

}  // namespace

engine::BezierPath CoasterPieceCurve(int pathType) {
    switch (pathType) {
        case 0:
            return SCurve0();
        case 1:
            return SCurve1();
        case 2:
            return Loop0();
        case 3:
            return CorkScrew0();
        case 4:
            return WallClimb0();
        case 5:
            return Circle0();
        case 6:
            return Whoops0();
        case 7:
            return CorkScrew1();
        default:
            return {};
    }
}

std::string_view CoasterPieceName(int pathType) {
    if (pathType < 0 || pathType >= kCoasterPieceCount) return {};
    return kNames[static_cast<std::size_t>(pathType)];
}

glm::vec3 CoasterPieceEndOffset(int pathType) {
    const BezierPath curve = CoasterPieceCurve(pathType);
    if (curve.anchorCount() < 2) return glm::vec3(0.0f);
    return curve.anchors().back().position - curve.anchors().front().position;
}

namespace {

// What every piece of one type shares, made when the first one is built: its curve, sampled in
// the piece's own space (a sampling costs more than the rest of the piece together) and its
// supports, which stand in that space too.
struct PieceShape {
    BezierPath curve;
    std::shared_ptr<const engine::VertexPath> local;
    engine::MeshRef supports;
};

PieceShape& ShapeOf(int pathType) {
    static engine::KeptStore<std::array<std::unique_ptr<PieceShape>, kCoasterPieceCount>> shapes;
    auto& shape = shapes.Get()[static_cast<std::size_t>(pathType)];
    if (!shape) {
        shape = std::make_unique<PieceShape>();
        shape->curve = CoasterPieceCurve(pathType);
        shape->local = std::make_shared<const engine::VertexPath>(
            shape->curve, engine::VertexPath::kDefaultSpacing);
    }
    return *shape;
}

}  // namespace

bool BuildCoasterPiece(engine::Node& root, int pathType) {
    if (pathType < 0 || pathType >= kCoasterPieceCount) {
        engine::Debug::Log("Coaster piece: unknown path type " + std::to_string(pathType) +
                           ", nothing built");
        return false;
    }
    engine::Scene& scene = *root.scene();
    root.SetTag("CoasterBridge");
    PieceShape& shape = ShapeOf(pathType);
    auto* creator = root.AddComponent<engine::PathCreator>(
        shape.curve, engine::VertexPath::kDefaultSpacing, shape.local);

    engine::Node* track = scene.CreateNode("Track", &root);
    auto* rails = track->AddComponent<CoasterBridgeCreator>();
    rails->trackTop = PaletteMaterial(Palette::kRailGrey, "RailTop");
    rails->trackSide = PaletteMaterial(Palette::kRailGrey, "RailSide");
    rails->trackBottom = PaletteMaterial(Palette::kRailGrey, "RailBottom");

    // The supports stand in the piece's own space, so they move with it. They are made from
    // a fresh rails component's measures, the same for every piece.
    if (!shape.supports) shape.supports = BuildSupports(creator->localPath(), *rails);
    static engine::KeptBuild<std::vector<engine::MaterialRef>> supportMaterialsKept;
    const std::vector<engine::MaterialRef>& supportMaterials = supportMaterialsKept.Get([] {
        return std::vector<engine::MaterialRef>{PaletteMaterial(Palette::kGrey, "Support")};
    });
    engine::Node* supports = scene.CreateNode("Supports", &root);
    AddMesh(*supports, shape.supports, supportMaterials);

    const engine::VertexPath& local = creator->localPath();
    engine::Node* start = scene.CreateNode("StartPath", &root);
    start->SetLocalPosition(local.PointAtDistance(0.0f));
    BuildEndTile(*start);
    engine::Node* end = scene.CreateNode("EndPath", &root);
    end->SetLocalPosition(local.PointAtDistance(local.length()));
    BuildEndTile(*end);
    return true;
}

void BuildBridgePlank(engine::Node& root) {
    engine::Scene& scene = *root.scene();
    // Sized to the ride's plank spacing (1.7) less a small gap, and wider than the rails
    // (0.43 either side); the top sits under the rails' underside (0.11 below the path).
    constexpr float kTop = -0.12f;  // the symbols on top stay under the rails
    constexpr float kThickness = 0.07f;
    constexpr float kAlong = 1.6f;
    constexpr float kBoard = 0.3f;
    constexpr float kGap = 0.025f;
    // A ride lays a plank every 1.7 units: the meshes are built once and shared by every
    // plank, and each plank's renderer makes its own material instance when it is coloured.
    static engine::KeptBuild<engine::MeshRef> boardsMeshKept;
    const engine::MeshRef& boardsMesh = boardsMeshKept.Get([] {
        MeshBuilder boards;
        for (int i = -1; i <= 1; ++i) {
            boards.AddBevelledBox(
                {static_cast<float>(i) * (kBoard + kGap), kTop - kThickness * 0.5f, 0},
                {kBoard, kThickness, kAlong}, 0.02f);
        }
        // The colour's symbol on the middle board, twice along it.
        for (float z : {-0.45f, 0.45f})
            AddColorSymbols(boards, {0, kTop, z}, {0, 1, 0}, {0, 0, 1}, 0.24f);
        return boards.Build("BridgePlank");
    });
    static engine::KeptBuild<engine::MeshRef> beamsMeshKept;
    const engine::MeshRef& beamsMesh = beamsMeshKept.Get([] {
        MeshBuilder wood;
        const float beamY = kTop - kThickness - 0.04f;
        for (float x : {-0.33f, 0.33f})
            wood.AddBevelledBox({x, beamY, 0}, {0.12f, 0.08f, kAlong + 0.05f}, 0.015f);
        return wood.Build("BridgePlankBeams");
    });
    // Column 0 until the ride writes the plank's own "_uvOffset"; the canonical row shows the
    // five colours in order.
    static engine::KeptBuild<engine::MaterialRef> boardMaterialKept;
    const engine::MaterialRef& boardMaterial = boardMaterialKept.Get([] {
        auto m = PaletteMaterial({0.0f, Palette::kCanonicalTexAtten}, "Plank");
        m->SetColor("_BaseColor", glm::vec4(glm::vec3(Palette::kInteractiveShadowTint), 1));
        return m;
    });
    static engine::KeptBuild<engine::MaterialRef> beamMaterialKept;
    const engine::MaterialRef& beamMaterial =
        beamMaterialKept.Get([] { return PaletteMaterial(Palette::kWoodDark, "Beam"); });

    AddMesh(*scene.CreateNode("Plank", &root), boardsMesh, {boardMaterial});
    AddMesh(*scene.CreateNode("Beams", &root), beamsMesh, {beamMaterial});
}

void BuildPlankSparks(engine::Node& root) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.6f;
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMaxCurve(0.3f, 0.6f);
    ps->main.startSpeed = engine::MinMaxCurve(1.5f, 3.2f);
    ps->main.startSize = engine::MinMaxCurve(0.05f, 0.12f);
    ps->main.gravityModifier = 0.6f;
    ps->main.simulationSpace = engine::ParticleSpace::World;
    ps->main.maxParticles = 64;
    ps->emission.rateOverTime = engine::MinMaxCurve(0.0f);
    ps->emission.bursts = {engine::ParticleSystem::Burst{0.0f, engine::MinMaxCurve(18.0f, 26.0f)}};
    ps->shape.shapeType = engine::ParticleShape::Cone;
    ps->shape.angle = 55.0f;
    ps->shape.radius = 0.45f;
    ps->sizeOverLifetime.enabled = true;
    ps->colorOverLifetime.enabled = true;
    ps->renderer.blend = engine::BlendMode::Additive;
}

}  // namespace content

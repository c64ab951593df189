#include "content/LevelTemplates.h"

#include <array>

#include "content/BridgePieces.h"
#include "content/CoasterPieces.h"
#include "content/DeliveryStreet.h"
#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/Palette.h"
#include "content/TerrainPieces.h"
#include "engine/core/KeptBuilds.h"
#include "engine/core/Scene.h"
#include "level/CoasterController.h"
#include "level/SaveLevelObject.h"
#include "level/TopLevelData.h"
#include "objects/AnimatedMesh.h"
#include "objects/BridgeController.h"
#include "objects/GrassTileController.h"
#include "objects/WalkablePathController.h"
#include "terrain/TerrainCreator.h"

namespace content {
namespace {

using engine::Node;

Node* Child(Node& parent, const char* name) {
    return parent.scene()->CreateNode(name, &parent);
}

void Mark(Node& root, LevelObjectType type) {
    root.AddComponent<SaveLevelObject>()->levelObjectType = type;
}

// A path tile: a slightly bevelled sandy slab. A grass tile: a green slab standing a little
// higher; its darker side walls hang below it. No view looks up at a board, so the slabs have
// no underside. A grass tile comes in one shape for each set of its back, left and right sides
// that another grass tile covers (joined, bit 0 back, 1 left, 2 right): pressed against the
// neighbour's slab, those sides cannot show.
const engine::MeshRef& WalkTileMesh() {
    using Side = MeshBuilder::BoxSide;
    static engine::KeptBuild<engine::MeshRef> walkKept;
    return walkKept.Get([] {
        MeshBuilder b;
        b.AddBevelledBox({0, -0.15f, 0}, {0.96f, 0.3f, 0.96f}, 0.05f, 1, Side::kBottom);
        return b.Build("WalkTile");
    });
}

const std::array<engine::MeshRef, 8>& GrassTileShapes() {
    using Side = MeshBuilder::BoxSide;
    static engine::KeptBuild<std::array<engine::MeshRef, 8>> grassShapesKept;
    return grassShapesKept.Get([] {
        std::array<engine::MeshRef, 8> shapes;
        for (unsigned j = 0; j < shapes.size(); ++j) {
            unsigned unseen = Side::kBottom;
            if (j & 1u) unseen |= Side::kBack;
            if (j & 2u) unseen |= Side::kLeft;
            if (j & 4u) unseen |= Side::kRight;
            MeshBuilder b;
            b.AddBevelledBox({0, 0.0f, 0}, {1.0f, 0.2f, 1.0f}, 0.06f, 1, unseen);
            shapes[j] = b.Build("GrassTile");
        }
        return shapes;
    });
}

// One wall piece of a tile, laid along its back edge; the left and right walls are the same
// piece turned. Path tiles get a low sandy kerb on the slab's rim; grass tiles a dark earth
// bank under the turf, down towards the sea.
engine::MeshRef WallMesh(bool grass, int side) {
    static const auto build = [](bool g, int s) {
        MeshBuilder b;
        // Left and right walls run along z at the tile's x edges.
        const bool alongZ = s != 0;
        const float edge = g ? 0.46f : 0.43f;
        const glm::vec3 size = g ? glm::vec3(1.0f, 0.5f, 0.08f) : glm::vec3(0.96f, 0.14f, 0.1f);
        const float y = g ? -0.35f : 0.05f;
        const glm::vec3 center = s == 0   ? glm::vec3(0, y, -edge)
                                 : s == 1 ? glm::vec3(-edge, y, 0)
                                          : glm::vec3(edge, y, 0);
        const glm::vec3 oriented = alongZ ? glm::vec3(size.z, size.y, size.x) : size;
        // A grass wall hangs in the air and a kerb stands on its slab: neither shows its base.
        // A grass wall's inner side faces the hollow under the turf, which the slab, the other
        // walls and the grass beside close to every view from above and the front.
        unsigned unseen = MeshBuilder::kBottom;
        if (g)
            unseen |= s == 0   ? MeshBuilder::kFront
                      : s == 1 ? MeshBuilder::kRight
                               : MeshBuilder::kLeft;
        b.AddBevelledBox(center, oriented, g ? 0.03f : 0.035f, 1, unseen);
        return b.Build(g ? "GrassWall" : "WalkWall");
    };
    using Meshes = std::array<std::array<engine::MeshRef, 3>, 2>;
    static engine::KeptBuild<Meshes> meshesKept;
    const Meshes& meshes = meshesKept.Get([] {
        return Meshes{{{build(false, 0), build(false, 1), build(false, 2)},
                       {build(true, 0), build(true, 1), build(true, 2)}}};
    });
    return meshes[grass ? 1 : 0][side];
}

// A tile's node stands where the courier stands; its model hangs below it and glides after
// the tile when a switch moves it. The model node carries the tile's own mesh and, as its
// first three children, the back, left and right walls that the tile hides where it joins a
// neighbour.
engine::TemplateRef Tile(const char* name, LevelObjectType type, const char* tag) {
    const bool grass = type == LevelObjectType::grassTile;
    // Shared by every tile of the kind: a board holds hundreds, and a renderer that changes its
    // materials gets copies of its own.
    const std::vector<engine::MaterialRef> wall =
        grass ? std::vector{PaletteMaterial(Palette::kGrassDark, "GrassWall"),
                            PaletteMaterial(Palette::kGrassSide, "GrassWallTop")}
              : std::vector{PaletteMaterial(Palette::kSandDark, "WallSide"),
                            PaletteMaterial(Palette::kSandLight, "WallTop")};
    const std::vector<engine::MaterialRef> top =
        grass ? std::vector{PaletteMaterial(Palette::kGrassSide, "GrassSide"),
                            PaletteMaterial(Palette::kGrassTop, "GrassTop")}
              : std::vector{PaletteMaterial(Palette::kSandSide, "TileSide"),
                            PaletteMaterial(Palette::kSandTop, "TileTop")};
    return engine::MakeTemplate(name, [type, tag, grass, wall, top](Node& root) {
        root.SetTag(tag);
        Mark(root, type);
        if (grass)
            root.AddComponent<GrassTileController>()->joinedMeshes = GrassTileShapes();
        else
            root.AddComponent<WalkablePathController>();
        Node* models = Child(root, grass ? "Meshes" : "Models");
        models->AddComponent<AnimatedMesh>();
        static const char* kWallNames[3] = {"BackWall", "LeftWall", "RightWall"};
        for (int side = 0; side < 3; ++side)
            AddMesh(*Child(*models, kWallNames[side]), WallMesh(grass, side), wall);
        AddMesh(*models, grass ? GrassTileShapes()[0] : WalkTileMesh(), top);
    });
}

engine::TemplateRef Bridge(const char* name, BridgeType type) {
    return engine::MakeTemplate(name, [type](Node& root) {
        Mark(root, LevelObjectType::bridge);
        BuildBridgePiece(root, type);
    });
}

// A coaster piece: its track, supports and the two end tiles, with the ride's controller.
engine::TemplateRef CoasterPiece(CoasterPathType type) {
    return engine::MakeTemplate("CoasterPath", [type](Node& root) {
        Mark(root, LevelObjectType::coasterPath);
        root.AddComponent<CoasterController>()->coasterPathType = type;
        BuildCoasterPiece(root, static_cast<int>(type));
    });
}

}  // namespace

void AddLevelTemplates(PrefabRegistry& r) {
    r.Set("container", engine::MakeTemplate("Container", [](Node& root) {
              Mark(root, LevelObjectType::container);
              // Shared with the top-level container, which carries the starting colour.
              root.AddComponent<TopLevelData>();
          }));
    r.Set("walkTile", Tile("WalkTile", LevelObjectType::walkTile, "WalkableCube"));
    r.Set("grassTile", Tile("GrassTile", LevelObjectType::grassTile, "TerrainTile"));
    r.Set("bridge", Bridge("Bridge", BridgeType::startEnd));
    r.Set("cornerBridge", Bridge("CornerBridge", BridgeType::corner));
    r.Set("bridgeStraight3", Bridge("BridgeStraight3", BridgeType::straight3));
    r.Set("section", engine::MakeTemplate("Section", [](Node& root) {
              Mark(root, LevelObjectType::section);
              auto* terrain = root.AddComponent<TerrainCreator>();
              const TerrainPieceSet& pieces = TerrainPieces();
              terrain->treesPrefabs = pieces.trees;
              terrain->rockPrefabs = pieces.rocks;
              terrain->grassPrefabs = pieces.grass;
          }));
    r.Set("endLevel", engine::MakeTemplate("EndLevel", [](Node& root) {
              Mark(root, LevelObjectType::endLevel);
              BuildDeliveryStreet(root);
          }));
    r.Set("packagePickup", engine::MakeTemplate("PackagePickup", [](Node& root) {
              BuildPackagePickupEffect(root);
          }));
    // In the order of the coaster path types.
    const char* coasterFields[] = {"coasterPathSCurve0",    "coasterPathSCurve1",
                                   "coasterPathLoop0",      "coasterPathCorksScrew0",
                                   "coasterPathWallClimb0", "coasterPathCircle0",
                                   "coasterPathWhoops0",    "coasterPathCorksScrew1"};
    for (int type = 0; type < kCoasterPieceCount; ++type)
        r.Set(coasterFields[type], CoasterPiece(static_cast<CoasterPathType>(type)));
}

}  // namespace content

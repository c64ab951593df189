#include "content/LevelTemplates.h"

#include "content/BridgePieces.h"
#include "content/CoasterPieces.h"
#include "content/DeliveryStreet.h"
#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/Palette.h"
#include "content/TerrainPieces.h"
#include "engine/core/Scene.h"
#include "level/CoasterController.h"
#include "level/SaveLevelObject.h"
#include "level/TopLevelData.h"
#include "objects/AnimatedMesh.h"
#include "objects/BridgeController.h"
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

// A path tile: a slightly bevelled sandy slab. A grass tile: a green block standing a little
// higher, with darker sides.
engine::MeshRef TileMesh(bool grass) {
    static const engine::MeshRef meshes[2] = {
        [] {
            MeshBuilder b;
            b.AddBevelledBox({0, -0.15f, 0}, {0.96f, 0.3f, 0.96f}, 0.05f, 1);
            return b.Build("WalkTile");
        }(),
        [] {
            MeshBuilder b;
            b.AddBevelledBox({0, -0.2f, 0}, {1.0f, 0.6f, 1.0f}, 0.06f, 1);
            return b.Build("GrassTile");
        }()};
    return meshes[grass ? 1 : 0];
}

// A tile's node stands where the courier stands; its model hangs below it and glides after
// the tile when a switch moves it.
engine::TemplateRef Tile(const char* name, LevelObjectType type, const char* tag) {
    const bool grass = type == LevelObjectType::grassTile;
    return engine::MakeTemplate(name, [type, tag, grass](Node& root) {
        root.SetTag(tag);
        Mark(root, type);
        Node* models = Child(root, "Models");
        models->AddComponent<AnimatedMesh>();
        AddMesh(*models, TileMesh(grass),
                grass ? std::vector{PaletteMaterial(Palette::kGrassSide, "GrassSide"),
                                    PaletteMaterial(Palette::kGrassTop, "GrassTop")}
                      : std::vector{PaletteMaterial(Palette::kSandSide, "TileSide"),
                                    PaletteMaterial(Palette::kSandTop, "TileTop")});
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

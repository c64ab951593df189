#include "content/LevelTemplates.h"

#include "content/BridgePieces.h"
#include "content/CoasterPieces.h"
#include "content/DeliveryStreet.h"
#include "engine/core/Scene.h"
#include "engine/physics/Layers.h"
#include "level/CoasterController.h"
#include "level/SaveLevelObject.h"
#include "level/TopLevelData.h"
#include "objects/BridgeController.h"
#include "objects/GateController.h"
#include "objects/PaintCanController.h"
#include "objects/SwitchController.h"
#include "player/PlayerController.h"
#include "player/PlayerPackageHandler.h"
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

// A tile's node stands where the courier stands; its model hangs below it.
engine::TemplateRef Tile(const char* name, LevelObjectType type, const char* tag) {
    return engine::MakeTemplate(name, [type, tag](Node& root) {
        root.SetTag(tag);
        Mark(root, type);
        Child(root, "Models");
    });
}

// Board objects that the courier touches live on the "Interactive" layer.
Node& Interactive(Node& root, LevelObjectType type) {
    root.SetLayer(engine::Layers::kInteractive);
    Mark(root, type);
    Child(root, "Meshes");
    return root;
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
    r.Set("interactiveSwitch", engine::MakeTemplate("Switch", [](Node& root) {
              Interactive(root, LevelObjectType::interactiveSwitch);
              Child(*root.FindChild("Meshes"), "TreeSign");
              root.AddComponent<SwitchController>();
          }));
    r.Set("gate", engine::MakeTemplate("Gate", [](Node& root) {
              Interactive(root, LevelObjectType::gate);
              root.AddComponent<GateController>();
          }));
    r.Set("paintCan", engine::MakeTemplate("PaintCan", [](Node& root) {
              Interactive(root, LevelObjectType::paintCan);
              root.AddComponent<PaintCanController>();
          }));
    r.Set("package", engine::MakeTemplate("Package", [](Node& root) {
              Interactive(root, LevelObjectType::package);
          }));
    r.Set("section", engine::MakeTemplate("Section", [](Node& root) {
              Mark(root, LevelObjectType::section);
              root.AddComponent<TerrainCreator>();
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

void AddPlayerTemplate(PrefabRegistry& r) {
    r.Set("player", engine::MakeTemplate("Player", [](Node& root) {
              root.SetTag("Player");
              Node* meshes = Child(root, "Meshes");
              Child(*meshes, "Stickman");
              Node* packages = Child(root, "PackageContainer");
              root.AddComponent<PlayerController>();
              root.AddComponent<PlayerPackageHandler>()->packageContainer = packages;
          }));
}

}  // namespace content

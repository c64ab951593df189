#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "flow/GameManager.h"
#include "objects/GrassTileController.h"
#include "objects/WalkablePathController.h"

namespace {

using glm::vec3;
using Walls = std::array<bool, 3>;
constexpr float kDt = 1.0f / 60.0f;

struct Board {
    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();
    GameManager* gm;
    engine::Node* level;

    Board() {
        gm = scene.CreateNode("RuntimeScripts")->AddComponent<GameManager>();
        gm->SetEnabled(false);  // only its tile lists are used here
        level = scene.CreateNode("Level");
    }
    engine::Node* Tile(const char* prefab, vec3 at) {
        engine::Node* n = prefabs.Get(prefab)->Instantiate(scene, level);
        n->SetPosition(at);
        return n;
    }
    engine::Node* Plain(const char* name, vec3 at) {
        engine::Node* n = scene.CreateNode(name, level);
        n->SetPosition(at);
        return n;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
    static Walls Shown(engine::Node* tile, const char* container) {
        engine::Node* c = tile->FindChild(container);
        return {c->children()[0]->activeSelf(), c->children()[1]->activeSelf(),
                c->children()[2]->activeSelf()};
    }
};

}  // namespace

TEST(TileWalls, APathTileHidesTheWallsWherePathOrTerrainJoinsIt) {
    struct Piece {
        const char* name;  // "walk" and "grass" are real tiles; anything else a bare node
        vec3 at;
        bool terrain;
        int section;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        Walls walls;
    };
    const Case cases[] = {
        {"path behind", {{"walk", {0, 0, -1}, false, 0}}, {false, true, true}},
        {"path ahead has no wall to hide", {{"walk", {0, 0, 1}, false, 0}}, {true, true, true}},
        {"bridge on the left", {{"BridgeStraight3", {-1, 0, 0}, false, 0}}, {true, true, true}},
        {"bridge and terrain on the left",
         {{"BridgeStraight3", {-1, 0, 0}, false, 0}, {"grass", {-1, 0, 0}, true, 0}},
         {true, false, true}},
        {"terrain on the right", {{"grass", {1, 0, 0}, true, 0}}, {true, true, false}},
        {"path 1.06 away", {{"walk", {1.06f, 0, 0}, false, 0}}, {true, true, true}},
        {"path just within reach", {{"walk", {1.04f, 0, 0}, false, 0}}, {true, true, false}},
        {"neighbours in another section",
         {{"walk", {-1, 0, 0}, false, 1}, {"grass", {0, 0, -1}, true, 1}},
         {false, false, true}},
        {"a coaster end tile counts as path",
         {{"CoasterTile", {0, 0, -1}, false, 0}},
         {false, true, true}},
    };
    for (const Case& c : cases) {
        Board b;
        engine::Node* tile = b.Tile("walkTile", {0, 0, 0});
        b.gm->walkableTiles = {{tile}, {}};
        b.gm->terrainTiles = {{}, {}};
        for (const Piece& p : c.pieces) {
            engine::Node* n = std::string(p.name) == "walk"    ? b.Tile("walkTile", p.at)
                              : std::string(p.name) == "grass" ? b.Tile("grassTile", p.at)
                                                               : b.Plain(p.name, p.at);
            (p.terrain ? b.gm->terrainTiles : b.gm->walkableTiles)[p.section].push_back(n);
        }
        // Every wall stands through the first frame and the two after it; the scan is in the
        // third frame after the first.
        b.Frames(3);
        EXPECT_EQ(Board::Shown(tile, "Models"), (Walls{true, true, true})) << c.what;
        b.Frames(1);
        EXPECT_EQ(Board::Shown(tile, "Models"), c.walls) << c.what;
        EXPECT_EQ(tile->GetComponent<WalkablePathController>()->wallShown, c.walls) << c.what;
    }
}

TEST(TileWalls, AGrassTileHidesOnlyTheWallsThatTerrainCovers) {
    Board b;
    engine::Node* grass = b.Tile("grassTile", {2, 0.1f, 3});
    engine::Node* path = b.Tile("walkTile", {1, 0.1f, 3});     // on its left
    engine::Node* behind = b.Tile("grassTile", {2, 0.1f, 2});  // behind it
    engine::Node* right = b.Tile("grassTile", {3, 0.1f, 3});   // on its right
    b.gm->walkableTiles = {{path}};
    b.gm->terrainTiles = {{grass, behind}, {right}};
    b.Frames(4);
    EXPECT_EQ(Board::Shown(grass, "Meshes"), (Walls{false, true, false}));
    // The path tile beside the grass loses its right wall to it.
    EXPECT_EQ(Board::Shown(path, "Models"), (Walls{true, true, false}));
    // Moving a tile later does not bring a wall back or hide another.
    right->SetPosition({9, 0, 9});
    b.Frames(10);
    EXPECT_EQ(Board::Shown(grass, "Meshes"), (Walls{false, true, false}));
}

namespace {

std::size_t SlabTriangles(engine::Node* tile) {
    const auto* filter = tile->FindChild("Meshes")->GetComponent<engine::MeshFilter>();
    const auto& mesh = *filter->sharedMesh();
    std::size_t n = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        n += mesh.GetTriangles(s).size() / 3;
    return n;
}

}  // namespace

TEST(TileWalls, AGrassSlabLeavesOutTheSidesOtherGrassCovers) {
    Board b;
    engine::Node* grass = b.Tile("grassTile", {2, 0.1f, 3});
    engine::Node* path = b.Tile("walkTile", {1, 0.1f, 3});
    engine::Node* behind = b.Tile("grassTile", {2, 0.1f, 2});
    engine::Node* right = b.Tile("grassTile", {3, 0.1f, 3});
    engine::Node* turned = b.Tile("grassTile", {4, 0.1f, 3});  // right of "right", turned
    turned->SetRotation(glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0)));
    b.gm->walkableTiles = {{path}};
    b.gm->terrainTiles = {{grass, behind, right, turned}};
    // Never seen from below: 44 triangles of a bevelled box less the two of its base.
    const std::size_t whole = 42;
    EXPECT_EQ(SlabTriangles(grass), whole);
    b.Frames(4);
    // Back and right are covered: each loses its face and the chamfer down to the base. The
    // side beside the path shows, and so does the front, which no scan looks at.
    EXPECT_EQ(SlabTriangles(grass), whole - 8);
    // Grass on both sides: a turned neighbour's slab is as solid.
    EXPECT_EQ(SlabTriangles(right), whole - 8);
    EXPECT_EQ(SlabTriangles(behind), whole);  // nothing behind, left or right of it
    // A turned slab's own sides are not the world's: it stays whole.
    EXPECT_EQ(SlabTriangles(turned), whole);
}

TEST(TileWalls, WallsAreTheFirstThreeChildrenAndTheTileMeshIsNotOneOfThem) {
    Board b;
    for (const auto& [prefab, container] :
         {std::pair{"walkTile", "Models"}, std::pair{"grassTile", "Meshes"}}) {
        engine::Node* tile = b.Tile(prefab, {0, 0, 0});
        engine::Node* c = tile->FindChild(container);
        ASSERT_NE(c, nullptr) << prefab;
        ASSERT_GE(c->children().size(), 3u) << prefab;
        // Hiding every wall leaves the tile's own mesh drawn.
        for (int i = 0; i < 3; ++i)
            c->children()[static_cast<std::size_t>(i)]->SetActive(false);
        EXPECT_TRUE(c->activeInHierarchy()) << prefab;
        EXPECT_NE(c->GetComponent<engine::MeshRenderer>(), nullptr) << prefab;
    }
}

TEST(TileWalls, WithoutAGameManagerEveryWallStays) {
    engine::Scene scene;
    const auto prefabs = content::PrefabRegistry::Standard();
    engine::Node* tile = prefabs.Get("walkTile")->Instantiate(scene, nullptr);
    for (int i = 0; i < 5; ++i)
        scene.RunFrame(kDt);
    EXPECT_EQ(Board::Shown(tile, "Models"), (Walls{true, true, true}));
}

/*
 * Checks where decoration ends up on small hand-built boards: which kinds and templates appear,
 * over which tiles, how far from paths, tracks and each other, and whether equal seeds repeat the
 * result. Board sets up a scene and fills the grass and walkable lists. A test then either loads
 * the whole terrain and reads it back through Decoration(), or aims at one known sample with
 * FirstSample() and Keeps(). The second way depends on both helpers resetting the global random
 * state to the same seed just before they sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/path/PathCreator.h"
#include "flow/GameManager.h"
#include "terrain/PoissonDiscSampling.h"
#include "terrain/TerrainCreator.h"

namespace {

// A section under a scene that has a (dormant) game manager holding the walkable lists, with
// decoration templates that only name their kind and index.
struct Board {
    engine::Scene scene;
    GameManager* game = nullptr;
    engine::Node* section = nullptr;
    engine::Node* container = nullptr;
    TerrainCreator* terrain = nullptr;

    Board() {
        engine::Node* scripts = scene.CreateNode("RuntimeScripts");
        game = scripts->AddComponent<GameManager>();
        game->SetEnabled(false);  // keeps it from starting a level load
        // Two section lists, so that Walkable() can fill list 1 as another section's path without
        // going out of range.
        game->walkableTiles.resize(2);
        section = scene.CreateNode("Section");
        container = scene.CreateNode("TerrainContainer", section);
        terrain = section->AddComponent<TerrainCreator>();
        terrain->treesPrefabs = Named("Tree", 4);
        terrain->rockPrefabs = Named("Rock", 3);
        terrain->grassPrefabs = Named("Grass", 2);
        terrain->terrainSeed = {7, 8, 9};
    }

    // The name records the choice: Named("Rock", 3) gives Rock0, Rock1 and Rock2. Tests read the
    // kind from the first letter, so the kinds need different initials.
    static std::vector<engine::TemplateRef> Named(const std::string& kind, int count) {
        std::vector<engine::TemplateRef> list;
        for (int i = 0; i < count; ++i)
            list.push_back(engine::MakeTemplate(kind + std::to_string(i), [](engine::Node&) {}));
        return list;
    }

    engine::Node* Tile(float x, float z, float y = 0.0f) {
        engine::Node* tile = scene.CreateNode("Tile", section);
        tile->SetPosition({x, y, z});
        return tile;
    }
    void Terrain(float x, float z) { terrain->terrainTilesInThisSection.emplace_back(Tile(x, z)); }
    void Walkable(float x, float z, float y = 0.0f, int sectionList = 0) {
        game->walkableTiles[static_cast<std::size_t>(sectionList)].emplace_back(Tile(x, z, y));
    }
    // A 7 x 7 patch of grass with a path through its middle row.
    void Island() {
        // x runs from -3 to 3 and z from 0 to 6, which makes 49 tiles: 7 of path at z == 3 and 42
        // of grass, three rows on either side.
        for (int x = -3; x <= 3; ++x)
            for (int z = 0; z <= 6; ++z) {
                if (z == 3)
                    Walkable(float(x), float(z));
                else
                    Terrain(float(x), float(z));
            }
    }

    // Nodes marked for destruction may still be among the children, so they are left out and the
    // list can be read straight after a load. Pieces keep the container's order, which lets two
    // boards be compared element by element.
    std::vector<std::pair<std::string, glm::vec3>> Decoration() const {
        std::vector<std::pair<std::string, glm::vec3>> out;
        for (const auto& child : container->children())
            if (!child->pendingDestroy()) out.emplace_back(child->name(), child->position());
        return out;
    }
};

}  // namespace

TEST(TerrainCreator, LoadingTheTerrainReplacesWhatTheContainerHeld) {
    engine::Scene scene;
    engine::Node* section = scene.CreateNode("Section");
    auto* terrain = section->AddComponent<TerrainCreator>();
    EXPECT_EQ(terrain->terrainSeed, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(terrain->rejectionSamples, 30);
    terrain->LoadLevelTerrain();  // no container yet: nothing to do
    engine::Node* holder = scene.CreateNode("TerrainContainer", section);
    engine::Handle<engine::Node> tree = scene.CreateNode("Tree", holder);
    engine::Handle<engine::Node> rock = scene.CreateNode("Rock", holder);
    engine::Handle<engine::Node> sibling = scene.CreateNode("Tile", section);
    terrain->LoadLevelTerrain();
    // Destruction can stay pending for a while, so a frame runs before the handles and the child
    // count are looked at.
    scene.RunFrame(1.0f / 60);
    EXPECT_FALSE(tree);
    EXPECT_FALSE(rock);
    EXPECT_TRUE(sibling);
    EXPECT_EQ(holder->childCount(), 0u);
}

TEST(TerrainCreator, TheSameSeedsAndTilesGiveTheSameDecorationOverTheGrassAndOffThePath) {
    Board a, b, other;
    for (Board* board : {&a, &b, &other})
        board->Island();
    // Only the seeds differ from the other two boards, so a different result must come from them.
    other.terrain->terrainSeed = {70, 80, 90};
    for (Board* board : {&a, &b, &other})
        board->terrain->LoadLevelTerrain();

    const auto decoration = a.Decoration();
    // Without a minimum, two empty lists would pass the equality check below.
    ASSERT_GE(decoration.size(), 6u);
    EXPECT_EQ(decoration, b.Decoration());
    EXPECT_NE(decoration, other.Decoration());

    // Kinds come in order, each from its own templates; every piece stands upright at 0.125
    // over a grass tile and clear of the path.
    const std::string kindOrder = "TRG";
    std::size_t kindIndex = 0;
    std::set<std::string> used;
    for (const auto& [name, p] : decoration) {
        const std::size_t k = kindOrder.find(name[0]);
        ASSERT_NE(k, std::string::npos) << name;
        // The index into "TRG" may stay or grow but not fall back: Tree, Tree, Rock passes, while
        // a Tree after a Rock gives 0 against 1 and fails.
        EXPECT_GE(k, kindIndex) << name;
        kindIndex = k;
        used.insert(name);
        EXPECT_FLOAT_EQ(p.y, 0.125f);
        // Half-width of the square around a grass tile's centre in which a piece of this kind may
        // stand.
        const float window = k == 0 ? 0.3f : k == 1 ? 0.25f : 0.15f;
        // Least distance in x and z from the centre of a path tile, largest for trees and smallest
        // for grass.
        const float clearance = k == 0 ? 0.875f : k == 1 ? 0.8125f : 0.7875f;
        bool overGrass = false;
        for (const auto& tile : a.terrain->terrainTilesInThisSection) {
            const glm::vec3 t = tile->position();
            overGrass |= std::abs(t.x - p.x) < window && std::abs(t.z - p.z) < window;
        }
        EXPECT_TRUE(overGrass) << name;
        for (const auto& tile : a.game->walkableTiles[0]) {
            const glm::vec3 t = tile->position();
            EXPECT_GE(glm::distance(glm::vec2(t.x, t.z), glm::vec2(p.x, p.z)), clearance);
        }
    }
    // Always taking the first template would give exactly three names: Tree0, Rock0 and Grass0.
    EXPECT_GT(used.size(), 3u);  // choices are drawn, not always the first template
    // The identity rotation; glm takes w first here.
    for (const auto& child : a.container->children())
        EXPECT_EQ(child->rotation(), glm::quat(1, 0, 0, 0));
}

TEST(TerrainCreator, SectionsWithoutAreaOrTilesStayBare) {
    Board line, none, vast, nowhere;
    // Nine tiles in a single column: x is 2 for all of them, so the area they span has no width.
    for (int z = -4; z <= 4; ++z)
        line.Terrain(2.0f, float(z));
    // Too wide an area to sample, and places that do not round to an integer.
    vast.Terrain(0.0f, 0.0f);
    vast.Terrain(5000.0f, 5000.0f);
    nowhere.Terrain(3e30f, 0.0f);
    nowhere.Terrain(0.0f, -3e30f);
    for (Board* board : {&line, &none, &vast, &nowhere}) {
        board->terrain->LoadLevelTerrain();
        EXPECT_TRUE(board->Decoration().empty());
    }
}

TEST(TerrainCreator, LoadingAgainLeavesOnlyTheNewDecoration) {
    Board board, fresh;
    board.Island();
    fresh.Island();
    board.terrain->LoadLevelTerrain();
    // Handles rather than raw pointers, because they can still be tested after their nodes are
    // gone.
    std::vector<engine::Handle<engine::Node>> first;
    for (const auto& child : board.container->children())
        first.emplace_back(child.get());
    ASSERT_FALSE(first.empty());
    // The fresh board gets the same new seeds but loads once into an empty container, so it shows
    // what a reload must come to.
    board.terrain->terrainSeed = fresh.terrain->terrainSeed = {1, 2, 3};
    board.terrain->LoadLevelTerrain();
    // Needed before childCount() is compared at the end, since that count, unlike Decoration(),
    // does not filter out nodes pending destruction.
    board.scene.RunFrame(1.0f / 60);
    for (const auto& old : first)
        EXPECT_FALSE(old);
    fresh.terrain->LoadLevelTerrain();
    EXPECT_EQ(board.Decoration(), fresh.Decoration());
    EXPECT_EQ(board.container->childCount(), fresh.container->childCount());
}

namespace {

// Shared by FirstSample() and Keeps(), as are the area and offset; a change made for one of them
// alone would give the two different samples.
constexpr std::int32_t kSeed = 42;
const engine::Rect kArea{0, 0, 6, 6};
const glm::vec2 kOffset{-3, 0};

// The first sample SpawnTerrain will look at for this seed and radius.
glm::vec3 FirstSample(float radius) {
    engine::Random::InitState(kSeed);
    // The 30 equals the default of rejectionSamples, which the first test pins.
    const auto samples = PoissonDiscSampling::GeneratePoints(radius, kArea, kOffset, 30);
    // An EXPECT, because ASSERT macros return without a value and cannot be used in a function
    // that returns one. The fallback below keeps samples[0] from being read on an empty list.
    EXPECT_FALSE(samples.empty());
    return samples.empty() ? glm::vec3(0) : samples[0];
}

// Tells whether SpawnTerrain() keeps the given sample. The exact float comparison works because
// the same seed, radius, area and offset produce the same points again.
bool Keeps(Board& board, TerrainCreator::KindParameters kind, glm::vec3 sample) {
    engine::Random::InitState(kSeed);
    const auto kept = board.terrain->SpawnTerrain(kArea, kOffset, kind.terrainRadius,
                                                  kind.maxOrthoDistanceFromTerrain);
    return std::find(kept.begin(), kept.end(), sample) != kept.end();
}

}  // namespace

TEST(TerrainCreator, ASampleMustLieWithinTheKindsWindowOfATerrainTile) {
    struct Case {
        TerrainCreator::KindParameters kind;
        float dx, dz;
        bool kept;
    };
    // The window is tested per axis: 0.29 on both axes is about 0.41 away in a straight line, yet
    // still inside a tree's window of 0.3. Each kind gets values just inside and just outside its
    // limit.
    const Case cases[] = {
        {TerrainCreator::kTrees, 0.29f, 0.29f, true},
        {TerrainCreator::kTrees, -0.29f, 0.29f, true},
        {TerrainCreator::kTrees, 0.31f, 0.0f, false},
        {TerrainCreator::kTrees, 0.0f, -0.31f, false},
        {TerrainCreator::kGrass, 0.14f, -0.14f, true},
        {TerrainCreator::kGrass, 0.16f, 0.0f, false},
        {TerrainCreator::kRocks, 0.24f, 0.24f, true},
        {TerrainCreator::kRocks, 0.0f, 0.26f, false},
    };
    for (const Case& c : cases) {
        // A new board per case, so tiles from earlier cases cannot let a sample through.
        Board board;
        const glm::vec3 p = FirstSample(c.kind.terrainRadius);
        board.Terrain(p.x + c.dx, p.z + c.dz);
        EXPECT_EQ(Keeps(board, c.kind, p), c.kept)
            << c.kind.terrainRadius << " " << c.dx << " " << c.dz;
    }
}

TEST(TerrainCreator, SamplesKeepTheKindsDistanceFromTheSectionsWalkableTiles) {
    struct Case {
        TerrainCreator::KindParameters kind;
        int walkableList;
        bool kept;
    };
    // A walkable tile 0.8 away (high above: only x and z count).
    const Case cases[] = {{TerrainCreator::kTrees, 0, false},
                          {TerrainCreator::kRocks, 0, false},
                          {TerrainCreator::kGrass, 0, true},
                          {TerrainCreator::kTrees, 1, true}};  // another section's path
    for (const Case& c : cases) {
        Board board;
        const glm::vec3 p = FirstSample(c.kind.terrainRadius);
        // Grass lies exactly under the sample, so the window test passes and the walkable tile
        // alone decides.
        board.Terrain(p.x, p.z);
        // The offset 0.48, 0.64 has length 0.8, which is below the clearance of trees (0.875) and
        // rocks (0.8125) but above that of grass (0.7875). The height of 5 would put the tile out
        // of reach of all three if y counted.
        board.Walkable(p.x + 0.48f, p.z - 0.64f, 5.0f, c.walkableList);
        EXPECT_EQ(Keeps(board, c.kind, p), c.kept) << c.kind.terrainRadius << " " << c.walkableList;
    }
}

// Kinds are spaced only against themselves by the sampling; afterwards no rock or tuft stands
// inside an earlier kind's piece and nothing stands under a coaster track, while every other
// piece keeps the place and template its seeds gave it.
TEST(TerrainCreator, DecorationsKeepClearOfEachOtherAndOfTracksWithoutMovingTheRest) {
    // Both boards have the same seeds and tiles; the track is the one difference between them.
    Board plain, tracked;
    for (Board* board : {&plain, &tracked}) {
        // The section needs a parent here, because the track is added beside it as another child
        // of the level.
        engine::Node* level = board->scene.CreateNode("Level1");
        board->section->SetParent(level);
        board->Island();
    }
    // A track across the island, along its second row of grass.
    engine::Node* piece = tracked.scene.CreateNode("CoasterPath", tracked.section->parent());
    // All three points have z = 1, so a piece's distance from the track is simply |z - 1| in the
    // check below.
    piece->AddComponent<engine::PathCreator>(
        engine::BezierPath::Smooth({{-4.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 1.0f}}));
    plain.terrain->LoadLevelTerrain();
    tracked.terrain->LoadLevelTerrain();

    auto footprint = [](const std::string& name) {
        return name[0] == 'T'   ? TerrainCreator::kTreeFootprint
               : name[0] == 'R' ? TerrainCreator::kRockFootprint
                                : TerrainCreator::kGrassFootprint;
    };
    const auto all = plain.Decoration();
    const auto kept = tracked.Decoration();
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            // Pieces of one kind are spaced by the sampling radius, not by their footprints.
            if (all[i].first[0] == all[j].first[0]) continue;
            const glm::vec2 a(all[i].second.x, all[i].second.z),
                b(all[j].second.x, all[j].second.z);
            // Footprints act as radii: the circles of two pieces may touch but not overlap.
            EXPECT_GE(glm::distance(a, b), footprint(all[i].first) + footprint(all[j].first))
                << all[i].first << " and " << all[j].first;
        }
    // Walks through both lists once, expecting kept to be a subsequence of all. With all = A B C D
    // and kept = B D, next stops at 1 and then at 3; a shifted piece finds no match and runs next
    // to the end.
    std::size_t next = 0;
    for (const auto& [name, p] : kept) {
        // The small tolerance allows for float rounding at the exact limit.
        EXPECT_GE(std::abs(p.z - 1.0f), footprint(name) + TerrainCreator::kTrackHalfWidth - 1e-4f)
            << name << " stands under the track";
        // The same piece at the same place as without the track: only removals, no shifts.
        while (next < all.size() && all[next] != std::make_pair(name, p))
            ++next;
        EXPECT_LT(next, all.size()) << name << " moved";
    }
}

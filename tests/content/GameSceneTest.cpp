/*
 * Builds the game scene through the GameScene fixture on a temporary directory and inspects what
 * it holds: root order, coaster placement, scenery, wall visibility and water culling. Where a
 * level is needed, the test raises remoteConfigFetched before running frames, then reads the node
 * tree or the tile lists in g.game. The last test runs no frames: it places the camera by hand and
 * projects points to the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "analytics/AnalyticsManager.h"
#include "analytics/FirebaseRemoteConfigManager.h"
#include "camera/CameraManager.h"
#include "common/GameConstants.h"
#include "content/PrefabRegistry.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "flow/HelperMethods.h"
#include "level/CoasterController.h"
#include "level/LevelSaveLoad.h"
#include "level/LoadPrefabs.h"
#include "menus/GameMenuManager.h"
#include "objects/GrassTileController.h"
#include "objects/WalkablePathController.h"
#include "objects/WaterTileController.h"
#include "player/PlayerController.h"
#include "save/GameValues.h"
#include "support/GameScene.h"

using testing_support::GameScene;
using testing_support::TempDir;

TEST(GameScene, TheWellKnownRootsStandInOrderWithTheirComponents) {
    TempDir dir;
    GameScene g(dir.path());
    std::vector<std::string> roots;
    for (const auto& r : g.scene.roots())
        roots.push_back(r->name());
    // Comparing whole vectors checks names, count and order together, so an extra or reordered
    // root fails too.
    EXPECT_EQ(roots, (std::vector<std::string>{"RuntimeScripts", "SaveLoadLevels", "Level",
                                               "OverlayCanvas", "Main Camera", "AudioVibManagers",
                                               "Directional Light", "Sea", "AnalyticsManager",
                                               "AlternateScenes", "GameValues"}));
    EXPECT_NE(g.On<HelperMethods>("RuntimeScripts"), nullptr);
    EXPECT_NE(g.On<LevelSaveLoad>("SaveLoadLevels"), nullptr);
    EXPECT_NE(g.On<LoadPrefabs>("SaveLoadLevels")->coasterPathCorksScrew1, nullptr);
    EXPECT_NE(g.On<GameMenuManager>("OverlayCanvas"), nullptr);
    EXPECT_NE(g.On<CameraManager>("Main Camera"), nullptr);
    EXPECT_NE(g.On<AnalyticsManager>("AnalyticsManager"), nullptr);
    // The static instances must be the components in this scene, not leftovers from one built by
    // an earlier test.
    EXPECT_EQ(GameValues::instance, g.On<GameValues>("GameValues"));
    EXPECT_EQ(FirebaseRemoteConfigManager::instance,
              g.On<FirebaseRemoteConfigManager>("GameValues"));
    engine::Node* player = g.On<HelperMethods>("RuntimeScripts")->GetPlayerXform();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->GetComponent<PlayerController>(), nullptr);
}

TEST(GameScene, LevelOnesCoasterLandsNextToTheNextSection) {
    TempDir dir;
    GameScene g(dir.path());
    FirebaseRemoteConfigManager::instance->remoteConfigFetched = true;
    g.Frames(4);
    engine::Node* top = g.TopLevel();
    ASSERT_NE(top, nullptr);
    engine::Node* coaster = top->Find("Section0/CoasterPath");
    ASSERT_NE(coaster, nullptr);
    EXPECT_NE(coaster->GetComponent<CoasterController>(), nullptr);
    auto near = [](glm::vec3 a, glm::vec3 b) {
        return glm::length(a - b) < GameConstants::sameDistanceThreshold;
    };
    // The ride runs from z 4 to z 12 and shifts x from 0 to 2; the next section's tile at (2, 0,
    // 13) is then one unit past its end.
    EXPECT_TRUE(near(coaster->FindChild("StartPath")->position(), {0, 0, 4}));
    EXPECT_TRUE(near(coaster->FindChild("EndPath")->position(), {2, 0, 12}));
    EXPECT_TRUE(near(top->Find("Section1/WalkTile13")->position(), {2, 0, 13}));
}

TEST(GameScene, TheShippedLevelsSectionsAreDecoratedOffThePath) {
    TempDir dir;
    GameScene g(dir.path(), content::ContentOptions{});
    FirebaseRemoteConfigManager::instance->remoteConfigFetched = true;
    g.Frames(8);
    engine::Node* top = g.TopLevel();
    ASSERT_NE(top, nullptr);
    // Counts the sections that have a TerrainContainer and doubles as the index into
    // walkableTiles, so it relies on those lists standing in the same order as such sections.
    std::size_t k = 0;
    std::set<std::string> kinds;
    for (const auto& section : top->children()) {
        engine::Node* container = section->FindChild("TerrainContainer");
        if (!container) continue;
        ASSERT_LT(k, g.game->walkableTiles.size());
        EXPECT_GE(container->childCount(), 3u) << section->name();
        for (const auto& piece : container->children()) {
            kinds.insert(piece->name());
            EXPECT_NE(piece->FindChild("Meshes"), nullptr) << piece->name();
            const glm::vec3 p = piece->position();
            for (const auto& tile : g.game->walkableTiles[k]) {
                const glm::vec3 t = tile->position();
                // Distance is measured on the ground plane, ignoring height. A piece offset by
                // (0.5, 0.6) from a tile is about 0.781 away and just passes; (0.5, 0.5) gives
                // about 0.707 and fails.
                EXPECT_GE(glm::distance(glm::vec2(t.x, t.z), glm::vec2(p.x, p.z)), 0.78f);
            }
        }
        ++k;
    }
    EXPECT_EQ(k, 3u);
    EXPECT_GE(kinds.size(), 5u);  // trees, rocks and tufts of several shapes
}

TEST(GameScene, TilesHideTheirJoinedWallsAndWaterShowsNearTheCamera) {
    TempDir dir;
    GameScene g(dir.path());
    FirebaseRemoteConfigManager::instance->remoteConfigFetched = true;
    g.Frames(10);
    // Across level one's board the path keeps its outer walls and drops the ones between tiles:
    // the lists are filled before the tiles look.
    int shown[2] = {0, 0}, hidden[2] = {0, 0};
    for (const auto* lists : {&g.game->walkableTiles, &g.game->terrainTiles}) {
        for (const auto& list : *lists) {
            for (const auto& handle : list) {
                engine::Node* tile = handle.get();
                const bool grass = tile && tile->GetComponent<GrassTileController>();
                // Empty handles and tiles with neither controller are skipped, since the node
                // holding the walls is looked up by tile kind below.
                if (!tile || (!grass && !tile->GetComponent<WalkablePathController>())) continue;
                const engine::Node* c = tile->FindChild(grass ? "Meshes" : "Models");
                // Picks the counter array by whether the wall is active, then its slot by the
                // bool: 0 for path tiles, 1 for grass.
                for (int i = 0; i < 3; ++i)
                    ++(c->children()[static_cast<std::size_t>(i)]->activeSelf() ? shown
                                                                                : hidden)[grass];
            }
        }
    }
    EXPECT_GT(shown[0], 0);
    EXPECT_GT(hidden[0], 0);
    EXPECT_EQ(shown[1] + hidden[1], 6 * 3);  // level one's six lone grass tiles
    EXPECT_EQ(hidden[1], 0);

    const auto prefabs = content::PrefabRegistry::Standard();
    const glm::vec3 courier = g.On<HelperMethods>("RuntimeScripts")->GetPlayerXform()->position();
    engine::Node* near = prefabs.Get("waterTile")->Instantiate(g.scene, nullptr);
    // About 2.2 units from the courier, against 40 for the far tile. Placing both relative to his
    // current position keeps the test independent of where he stands after ten frames.
    near->SetPosition(courier + glm::vec3(-2, 0, 1));
    engine::Node* far = prefabs.Get("waterTile")->Instantiate(g.scene, nullptr);
    far->SetPosition(courier + glm::vec3(0, 0, -40));
    g.Frames(2);
    EXPECT_TRUE(near->GetComponent<WaterTileController>()->showMeshes);
    EXPECT_FALSE(far->GetComponent<WaterTileController>()->showMeshes);
}

// The camera keeps its board column while the courier walks sideways, so the picture must be
// wide enough for a courier three columns to either side, and he stands in its lower third.
TEST(GameScene, TheCameraKeepsACourierAtEitherSideOfAWideSectionInThePicture) {
    TempDir dir;
    GameScene g(dir.path());
    engine::Screen::SetSize(540, 960);
    engine::Node* node = g.scene.FindRoot("Main Camera");
    auto* camera = node->GetComponent<engine::Camera>();
    auto* follow = node->GetComponent<CameraManager>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(follow, nullptr);
    const float courierZ = 20.0f;
    // Stands where the follow offset puts the camera for a courier at z 20, with x left at 0 while
    // his x varies below. No frame runs, so CameraManager does not move it between the
    // projections.
    node->SetPosition({0.0f, follow->camOffset.y, courierZ + follow->camOffset.z});
    for (float x : {-3.0f, 0.0f, 3.0f}) {
        SCOPED_TRACE(x);
        for (float height : {0.0f, 1.6f}) {  // his feet and his head
            const glm::vec3 s = camera->WorldToScreenPoint({x, height, courierZ});
            // With a width of 540, the two limits leave a 40 pixel margin on either side.
            EXPECT_GT(s.x, 40.0f);
            EXPECT_LT(s.x, 500.0f);
        }
    }
    const glm::vec3 feet = camera->WorldToScreenPoint({0.0f, 0.0f, courierZ});
    // The feet must land between 192 and 403.2 pixels of the 960, counted from the bottom edge.
    EXPECT_GT(feet.y, 960.0f * 0.2f);
    EXPECT_LT(feet.y, 960.0f * 0.42f);
    // The screen size is static state, so it is put back for the tests that follow.
    engine::Screen::Reset();
}

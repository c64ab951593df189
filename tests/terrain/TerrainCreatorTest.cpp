#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "terrain/TerrainCreator.h"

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
    scene.RunFrame(1.0f / 60);
    EXPECT_FALSE(tree);
    EXPECT_FALSE(rock);
    EXPECT_TRUE(sibling);
    EXPECT_EQ(holder->childCount(), 0u);
}

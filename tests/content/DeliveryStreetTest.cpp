/*
 * Instantiates the "endLevel" prefab in an empty scene, away from the origin, and checks its
 * layout in world space: street tiles, houses with throw targets, and the lighthouse beyond. The
 * street comes first because the z of its last tile then bounds where the targets and the
 * lighthouse may stand. One house is then animated through real frames to show that its pulse
 * leaves no scale behind.
 */
#include <gtest/gtest.h>

#include "content/DeliveryStreet.h"
#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"

TEST(DeliveryStreet, TheEndPieceHasAWalkableStreetHousesAndTheLighthouse) {
    engine::Scene scene;
    const auto prefabs = content::PrefabRegistry::Standard();
    engine::Node* end = prefabs.Get("endLevel")->Instantiate(scene, nullptr);
    end->SetPosition({2, 0, 37});

    engine::Node* street = end->FindChild("Street");
    ASSERT_NE(street, nullptr);
    ASSERT_EQ(street->childCount(), std::size_t(content::kStreetTiles));
    for (std::size_t k = 0; k < street->childCount(); ++k) {
        engine::Node* tile = street->child(k);
        EXPECT_EQ(tile->tag(), "WalkableCube");
        // Tiles follow the moved root one unit apart along z, so tile 5 is expected at (2, 0, 42).
        // Whole numbers this small are exact in float, which lets the test compare with equality.
        EXPECT_EQ(tile->position(), glm::vec3(2, 0, 37.0f + float(k)));
    }
    const float lastTileZ = street->child(street->childCount() - 1)->position().z;

    engine::Node* houses = end->FindChild("Houses");
    ASSERT_NE(houses, nullptr);
    ASSERT_EQ(houses->childCount(), 10u);
    float previousZ = -1e9f;
    for (std::size_t i = 0; i < houses->childCount(); ++i) {
        engine::Node* house = houses->child(i);
        engine::Node* target = house->FindChild("ThrowTarget");
        ASSERT_NE(target, nullptr) << i;
        // In delivery order along the street, and every one within the courier's reach.
        EXPECT_GT(target->position().z, previousZ);
        previousZ = target->position().z;
        // A target may lie at most 3 units past the last tile.
        EXPECT_LE(target->position().z - 3.0f, lastTileZ) << i;
        EXPECT_GT(std::abs(target->position().x - 2.0f), 0.5f) << "beside the street";
        ASSERT_NE(house->FindChild("CoinExplosion"), nullptr);
        auto* coins = house->FindChild("CoinExplosion")->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(coins, nullptr);
        EXPECT_FALSE(coins->main.playOnAwake);
        ASSERT_NE(house->GetComponent<engine::Animator>(), nullptr);
    }

    // "Pulse" swells the house's meshes and lets them settle back.
    engine::Node* house = houses->child(3);
    auto* animator = house->GetComponent<engine::Animator>();
    engine::Node* meshes = house->FindChild("Meshes");
    animator->SetBool("Pulse", true);
    float biggest = 1.0f;
    for (int i = 0; i < 10; ++i) {
        scene.RunFrame(1.0f / 60.0f);
        // Keeps the peak over ten frames, as the swell may already be shrinking on the last one.
        biggest = std::max(biggest, meshes->localScale().y);
    }
    EXPECT_GT(biggest, 1.05f);
    animator->SetBool("Pulse", false);
    scene.RunFrame(1.0f / 60.0f);
    // One frame after the flag clears, the scale must be exactly 1 again, not merely close.
    EXPECT_EQ(meshes->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(house->FindChild("ThrowTarget")->lossyScale(), glm::vec3(1.0f));

    engine::Node* effects = end->Find("LightHouse/ParticleSystems");
    ASSERT_NE(effects, nullptr);
    ASSERT_GE(effects->childCount(), 1u);
    for (const auto& fx : effects->children())
        EXPECT_NE(fx->GetComponent<engine::ParticleSystem>(), nullptr) << fx->name();
    EXPECT_GT(end->FindChild("LightHouse")->position().z, lastTileZ);
}

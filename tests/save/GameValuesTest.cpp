/*
 * Checks that the first GameValues to join a scene becomes the shared instance, that a later copy
 * removes its own node, and that the place is free again once the first is gone.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "save/GameValues.h"

TEST(GameValues, FirstInstanceWinsAndLaterCopiesDestroyTheirNode) {
    ASSERT_EQ(GameValues::instance, nullptr);
    {
        engine::Scene scene;
        engine::Node* first = scene.CreateNode("GameValues");
        auto* values = first->AddComponent<GameValues>();
        EXPECT_EQ(GameValues::instance, values);
        EXPECT_EQ(values->savedLevelNumber, 1);

        // The handle turns false when the copy's node is destroyed, which has happened once the
        // next frame has run.
        engine::Handle<engine::Node> second(scene.CreateNode("Copy"));
        second->AddComponent<GameValues>();
        scene.RunFrame(1.0f / 60);
        EXPECT_FALSE(second);
        EXPECT_EQ(GameValues::instance, values);

        scene.Destroy(first);
        scene.RunFrame(1.0f / 60);
        EXPECT_EQ(GameValues::instance, nullptr);

        auto* next = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        EXPECT_EQ(GameValues::instance, next);
    }
    EXPECT_EQ(GameValues::instance, nullptr);  // the scene's end takes it along
}

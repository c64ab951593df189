#include <gtest/gtest.h>

#include <cmath>

#include "analytics/AnalyticsManager.h"
#include "camera/CameraManager.h"
#include "engine/core/Scene.h"
#include "flow/HelperMethods.h"
#include "level/LevelSaveLoad.h"
#include "menus/GameMenuManager.h"

TEST(HelperMethods, LookupsTakeTheFirstRootOfTheNameAndMissQuietly) {
    engine::Scene scene;
    auto* helpers = scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
    EXPECT_EQ(helpers->GetLevelContainer(), nullptr);
    EXPECT_EQ(helpers->GetPlayerXform(), nullptr);
    EXPECT_EQ(helpers->GetLevelSaveLoad(), nullptr);
    EXPECT_EQ(helpers->GetGameMenuManager(), nullptr);
    EXPECT_EQ(helpers->GetMainCamera(), nullptr);
    EXPECT_EQ(helpers->GetAnalyticsManager(), nullptr);
    EXPECT_EQ(helpers->GetVibAudioXform(), nullptr);

    engine::Node* level1 = scene.CreateNode("Level");
    engine::Node* level2 = scene.CreateNode("Level");
    scene.CreateNode("Player", level2);
    engine::Node* deep = scene.CreateNode("Holder", level1);
    scene.CreateNode("Player", deep);    // not a direct child: not the player
    scene.CreateNode("SaveLoadLevels");  // no loader on the first of the name
    auto* loader = scene.CreateNode("SaveLoadLevels")->AddComponent<LevelSaveLoad>();
    auto* menus = scene.CreateNode("OverlayCanvas")->AddComponent<GameMenuManager>();
    auto* camera = scene.CreateNode("Main Camera")->AddComponent<CameraManager>();
    auto* analytics = scene.CreateNode("AnalyticsManager")->AddComponent<AnalyticsManager>();
    engine::Node* audio = scene.CreateNode("AudioVibManagers");

    EXPECT_EQ(helpers->GetLevelContainer(), level1);
    EXPECT_EQ(helpers->GetPlayerXform(), nullptr);
    engine::Node* player = scene.CreateNode("Player", level1);
    EXPECT_EQ(helpers->GetPlayerXform(), player);
    EXPECT_EQ(helpers->GetLevelSaveLoad(), nullptr);
    (void)loader;
    EXPECT_EQ(helpers->GetGameMenuManager(), menus);
    EXPECT_EQ(helpers->GetMainCamera(), camera);
    EXPECT_EQ(helpers->GetAnalyticsManager(), analytics);
    EXPECT_EQ(helpers->GetVibAudioXform(), audio);
}

TEST(HelperMethods, FlightInfoMeetsTheThrowEquations) {
    for (const float angle : {0.5235988f, 1.0471976f}) {
        for (const float distance : {1.0f, 2.5f, 7.0f}) {
            const float g = 9.81f;
            const HelperMethods::FlightInfo f =
                HelperMethods::CalculateFlightInfo(distance, angle, g);
            // Range of a level throw: v² sin 2θ / g; time aloft: 2 v sin θ / g.
            EXPECT_NEAR(f.initVelocity * f.initVelocity * std::sin(2 * angle), distance * g, 1e-3f);
            EXPECT_NEAR(f.flightTime * g, 2 * f.initVelocity * std::sin(angle), 1e-4f);
            if (angle < 0.6f) {
                EXPECT_NEAR(f.flightTime * g, f.initVelocity, 1e-4f);
            }
        }
    }
    const auto f = HelperMethods::CalculateFlightInfo(4.0f, 0.5235988f, 10.0f);
    EXPECT_NEAR(f.initVelocity, std::sqrt(40.0f / std::sin(1.0471976f)), 1e-4f);
}

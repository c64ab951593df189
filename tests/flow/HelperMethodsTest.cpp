/*
 * Checks the helper functions other scripts lean on: finding well-known nodes by name, solving a
 * level throw, and sizing and fading a menu backdrop. The lookups and the backdrop run in a small
 * hand-built scene, while the throw is pure arithmetic. The backdrop also depends on the static
 * screen size and safe area, which are set before the canvas runs its first frame and reset at the
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analytics/AnalyticsManager.h"
#include "camera/CameraManager.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "flow/HelperMethods.h"
#include "level/LevelSaveLoad.h"
#include "menus/GameMenuManager.h"

TEST(HelperMethods, LookupsTakeTheFirstRootOfTheNameAndMissQuietly) {
    engine::Scene scene;
    auto* helpers = scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
    // With only the helper's own node in the scene, each lookup must give null instead of failing.
    EXPECT_EQ(helpers->GetLevelContainer(), nullptr);
    EXPECT_EQ(helpers->GetPlayerXform(), nullptr);
    EXPECT_EQ(helpers->GetLevelSaveLoad(), nullptr);
    EXPECT_EQ(helpers->GetGameMenuManager(), nullptr);
    EXPECT_EQ(helpers->GetMainCamera(), nullptr);
    EXPECT_EQ(helpers->GetAnalyticsManager(), nullptr);
    EXPECT_EQ(helpers->GetVibAudioXform(), nullptr);

    engine::Node* level1 = scene.CreateNode("Level");
    engine::Node* level2 = scene.CreateNode("Level");
    // This player hangs from the second root named Level, which the lookup never reaches.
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
    // Both players so far are in the wrong place. Adding one directly under the first Level makes
    // the same call succeed, so an earlier miss is not remembered.
    EXPECT_EQ(helpers->GetPlayerXform(), nullptr);
    engine::Node* player = scene.CreateNode("Player", level1);
    EXPECT_EQ(helpers->GetPlayerXform(), player);
    // The search stops at the first node of the name, and the loader sits on the second.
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
            // At 30 degrees the sine is one half, so 2 v sin θ is simply v and the flight time
            // times g equals the launch speed.
            if (angle < 0.6f) {
                EXPECT_NEAR(f.flightTime * g, f.initVelocity, 1e-4f);
            }
        }
    }
    const auto f = HelperMethods::CalculateFlightInfo(4.0f, 0.5235988f, 10.0f);
    // Distance 4 with g = 10 gives v² = 40 / sin 60°, so v is about 6.80.
    EXPECT_NEAR(f.initVelocity, std::sqrt(40.0f / std::sin(1.0471976f)), 1e-4f);
}

TEST(HelperMethods, TheMenuBackdropCoversTheScreenAndFadesInAThirdOfASecond) {
    engine::Screen::Reset();  // 540 x 960: half the canvas's reference size
    engine::Screen::SetSafeArea({10, 30, 520, 900});
    engine::Scene scene;
    auto* helpers = scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
    engine::Node* overlay = scene.CreateNode("OverlayCanvas");
    auto* canvas = overlay->AddComponent<engine::Canvas>();
    engine::Node* backdrop = scene.CreateNode("Background", overlay);
    engine::RectTransform::Ensure(backdrop)->Set({0, 0}, {0, 0}, {0, 0}, {5, 5}, {1, 1});
    auto* image = backdrop->AddComponent<engine::Image>();
    image->SetColor({1, 0, 0, 1});
    // The canvas works out its scale factor during a frame, and the backdrop's size is divided by
    // that factor.
    scene.RunFrame(1.0f / 60);
    ASSERT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);

    helpers->FadeInMenuBackground(image, 0.0f);  // nothing to fade: the colour stays
    EXPECT_EQ(image->color(), glm::vec4(1, 0, 0, 1));
    // The safe area begins at (10, 30) pixels; divided by the scale of 0.5 and negated, that gives
    // (-20, -60). The whole screen, 540 x 960, becomes 1080 x 1920 in the same way. The rectangle
    // is set even when there is nothing to fade.
    EXPECT_EQ(image->rectTransform()->anchoredPosition(), glm::vec2(-20, -60));
    EXPECT_EQ(image->rectTransform()->sizeDelta(), glm::vec2(1080, 1920));

    helpers->FadeInMenuBackground(image, 0.85f);
    const float grey = 21.0f / 255.0f;
    EXPECT_FLOAT_EQ(image->color().x, grey);
    EXPECT_GT(image->color().w, 0.0f);
    // The call itself has already taken the first step of the fade, as the alpha above zero shows,
    // so counting starts at one. The limit of 100 ends the loop if the fade stalls.
    int frames = 1;
    while (image->color().w < 0.85f && frames < 100) {
        scene.RunFrame(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 20);  // 0.33 s at 60 frames a second
    EXPECT_EQ(image->color(), glm::vec4(grey, grey, grey, 0.85f));
    engine::Screen::Reset();
}

/*
 * Checks when a water tile shows its meshes: while its position lies inside a window in x and z
 * that moves with the camera. Each test places tiles, runs frames and reads the result through the
 * child node and the controller's flag together. A tile outside the window hides, one exactly on
 * its edge keeps the state it had, and the override flag keeps a tile shown regardless of the
 * window.
 */
#include "objects/WaterTileController.h"

#include <gtest/gtest.h>

#include "camera/CameraManager.h"
#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"

namespace {

using glm::vec3;
constexpr float kDt = 1.0f / 60.0f;

// The camera at (1, 10, 2) with a window of x in (-4, 6) and z in (0, 10) around it.
struct Sea {
    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();

    Sea() {
        engine::Node* camera = scene.CreateNode("Main Camera");
        camera->SetPosition({1, 10, 2});
        auto* manager = camera->AddComponent<CameraManager>();
        // The bounds are offsets from the camera's position: 1 - 5 = -4 and 1 + 5 = 6 in x, 2 - 2
        // = 0 and 2 + 8 = 10 in z.
        manager->renderXBounds = {-5, 5};
        manager->renderZBounds = {-2, 8};
    }
    WaterTileController* Water(vec3 at, bool overrideCameraPos = false) {
        engine::Node* n = prefabs.Get("waterTile")->Instantiate(scene, nullptr);
        // Position and override are set before the tile's first frame, so its first decision
        // already uses them.
        n->SetPosition(at);
        auto* w = n->GetComponent<WaterTileController>();
        w->overrideCameraPos = overrideCameraPos;
        return w;
    }
    // The active mesh node and the flag must agree for a tile to count as drawn.
    static bool Drawn(const WaterTileController* w) {
        return w->node()->FindChild("Meshes")->activeSelf() && w->showMeshes;
    }
};

}  // namespace

TEST(WaterTileController, ShowsOnlyInsideTheCameraWindow) {
    Sea sea;
    WaterTileController* inside = sea.Water({1, 0, 5});
    WaterTileController* outside = sea.Water({20, 0, 5});
    WaterTileController* always = sea.Water({40, 0, 40}, true);
    EXPECT_FALSE(sea.Drawn(inside));  // not yet started
    sea.scene.RunFrame(kDt);
    EXPECT_TRUE(sea.Drawn(inside));
    EXPECT_FALSE(sea.Drawn(outside));
    EXPECT_TRUE(sea.Drawn(always));

    // Just inside all four bounds: shown in that very frame.
    const vec3 justInside[] = {{-3.99f, 0, 5}, {5.99f, 0, 5}, {1, 0, 0.01f}, {1, 0, 9.99f}};
    for (const vec3& p : justInside) {
        // Sent out and hidden again before each point, so that every pass sees a real change from
        // hidden to shown.
        outside->node()->SetPosition({20, 0, 5});
        sea.scene.RunFrame(kDt);
        ASSERT_FALSE(sea.Drawn(outside));
        outside->node()->SetPosition(p);
        sea.scene.RunFrame(kDt);
        EXPECT_TRUE(sea.Drawn(outside)) << p.x << "," << p.z;
    }
    // The override tile stays shown however far the camera is.
    EXPECT_TRUE(sea.Drawn(always));
    // Leaving the window hides it at once.
    inside->node()->SetPosition({1, 0, 10.01f});
    sea.scene.RunFrame(kDt);
    EXPECT_FALSE(sea.Drawn(inside));
}

TEST(WaterTileController, ATileExactlyOnABoundKeepsItsState) {
    // Whole numbers are exact in a float, so these points fall precisely on the bounds. Showing
    // and hiding both need a strict comparison, and here neither one holds.
    const vec3 onBounds[] = {{-4, 0, 5}, {6, 0, 5}, {1, 0, 0}, {1, 0, 10}};
    for (const vec3& p : onBounds) {
        Sea sea;
        WaterTileController* shown = sea.Water({1, 0, 5});
        // One tile arrives shown and one hidden at the same point, which tells keeping the state
        // apart from choosing one.
        WaterTileController* hidden = sea.Water({30, 0, 5});
        sea.scene.RunFrame(kDt);
        ASSERT_TRUE(sea.Drawn(shown));
        shown->node()->SetPosition(p);
        hidden->node()->SetPosition(p);
        for (int i = 0; i < 3; ++i)
            sea.scene.RunFrame(kDt);
        EXPECT_TRUE(sea.Drawn(shown)) << p.x << "," << p.z;
        EXPECT_FALSE(sea.Drawn(hidden)) << p.x << "," << p.z;
    }
}

TEST(WaterTileController, WithoutACameraATileKeepsItsStartingState) {
    engine::Scene scene;
    const auto prefabs = content::PrefabRegistry::Standard();
    engine::Node* n = prefabs.Get("waterTile")->Instantiate(scene, nullptr);
    for (int i = 0; i < 3; ++i)
        scene.RunFrame(kDt);
    // With no camera to measure from, the tile stays hidden, which is how it starts.
    EXPECT_FALSE(n->GetComponent<WaterTileController>()->showMeshes);
    EXPECT_FALSE(n->FindChild("Meshes")->activeSelf());
}

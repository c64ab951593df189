/*
 * Builds paint cans and packages from the standard prefabs in a small scene and checks what they
 * leave on materials, particle systems, animators and transforms. Each test owns a fresh fixture,
 * sets the public colour or pickup fields, steps the scene at 60 frames a second and then reads
 * the child nodes by path. The packages take their colour from the player, so a frame has to run
 * between a colour change and the check that follows it.
 */
#include <gtest/gtest.h>

#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/math/Angles.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "flow/HelperMethods.h"
#include "objects/PackageController.h"
#include "objects/PaintCanController.h"
#include "player/PlayerController.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The HelperMethods node, the level and the player are created before a test makes its first
// object, so cans and packages start up in a scene that already has a courier.
struct Fixture {
    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();
    engine::Node* level;
    PlayerController* player;

    Fixture() {
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        level = scene.CreateNode("Level");
        player = prefabs.Get("player")->Instantiate(scene, level)->GetComponent<PlayerController>();
    }
    engine::Node* Make(const char* name) { return prefabs.Get(name)->Instantiate(scene, level); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
};

// The path must name a node that carries a MeshRenderer, as both lookups are dereferenced
// directly.
engine::Material& MaterialAt(engine::Node* root, const char* path) {
    return root->Find(path)->GetComponent<engine::MeshRenderer>()->material();
}

}  // namespace

TEST(PaintCanController, AYellowCanKeepsItsTemplateColumnAndItsEffectsTakeTheColour) {
    Fixture f;
    engine::Node* can = f.Make("paintCan");
    // Set before the first frame, so the can is already yellow when it starts up.
    can->GetComponent<PaintCanController>()->paintCanColor = InteractiveColors::yellow;
    f.Frames(1);
    EXPECT_FLOAT_EQ(
        MaterialAt(can, "Meshes/RotateContainer/PaintCanPaint").GetVector("_uvOffset").x, 0.5f);
    EXPECT_EQ(MaterialAt(can, "Meshes/RotateContainer/PaintCan").color(),
              glm::vec4(0.7f, 0.7f, 0.7f, 1.0f));
    const glm::vec4 yellow(1.0f, 253 / 255.0f, 37 / 255.0f, 1.0f);
    for (const char* path :
         {"Meshes/ParticleSystems/Glow", "Meshes/RotateContainer/PaintCanPaint/Fireworks"})
        EXPECT_EQ(can->Find(path)->GetComponent<engine::ParticleSystem>()->main.startColor.colorMax,
                  yellow)
            << path;
}

TEST(PaintCanController, ItSpinsAtItsSpeedAndEveryContactPulsesAndFiresOnItsOwnClock) {
    Fixture f;
    engine::Node* can = f.Make("paintCan");
    f.Frames(1);
    engine::Node* meshes = can->FindChild("Meshes");
    const float before = meshes->localEulerAngles().y;
    // 15 / 60 s for 45 degrees means 180 degrees a second. AngleDiff compares the yaws because the
    // angle may wrap past 360 in between.
    f.Frames(15);  // a quarter second
    EXPECT_NEAR(engine::math::AngleDiff(before, meshes->localEulerAngles().y), 45.0f, 0.01f);

    auto* controller = can->GetComponent<PaintCanController>();
    auto* animator = can->GetComponent<engine::Animator>();
    auto* fireworks = can->Find("Meshes/RotateContainer/PaintCanPaint/Fireworks")
                          ->GetComponent<engine::ParticleSystem>();
    controller->ShowColorChange(f.player->node());
    EXPECT_TRUE(animator->GetBool("Pulse"));
    EXPECT_TRUE(fireworks->isEmitting());
    f.Frames(21);  // 0.35 s
    EXPECT_FALSE(animator->GetBool("Pulse"));
    // 21 + 39 = 60 frames, so the second contact comes while the fireworks of the first are still
    // running.
    f.Frames(39);  // 1 s
    controller->ShowColorChange(f.player->node());
    EXPECT_TRUE(animator->GetBool("Pulse"));
    // 60 + 62 = 122 frames after the first contact but just 1.03 s after the second: a new contact
    // does not put off the stop that is already under way.
    f.Frames(62);  // 2.03 s: the first contact's routine stops the fireworks
    EXPECT_FALSE(fireworks->isEmitting());
}

TEST(PackageController, PackagesFollowTheCourierColourOnTheBoardAndOnHisBack) {
    Fixture f;
    engine::Node* board = f.Make("package");
    engine::Node* carried = f.Make("package");
    f.Frames(2);
    auto* carriedController = carried->GetComponent<PackageController>();
    // The flag is set by hand, without playing out a pickup, and after both packages have started.
    carriedController->packagePickedUp = true;
    EXPECT_EQ(board->GetComponent<PackageController>()->interactiveColor, InteractiveColors::blue);
    EXPECT_FLOAT_EQ(MaterialAt(board, "Meshes/PackageBase").GetVector("_uvOffset").x, 0.125f);
    EXPECT_FLOAT_EQ(MaterialAt(board, "Meshes/PackageBase").GetFloat("_TexAtten"), 0.75f);
    EXPECT_FLOAT_EQ(MaterialAt(board, "Meshes/ShippingLabel1").GetFloat("_RampSmoothness"), 0.01f);

    f.player->ChangePlayerColor(InteractiveColors::red);
    // Nobody tells the packages about the change; they pick up the player's new colour during this
    // frame.
    f.Frames(1);
    for (engine::Node* p : {board, carried}) {
        EXPECT_EQ(p->GetComponent<PackageController>()->interactiveColor, InteractiveColors::red);
        // Red's column is 0 and blue's was 0.125, so x shows that the material was rewritten.
        EXPECT_FLOAT_EQ(MaterialAt(p, "Meshes/PackageTape").GetVector("_uvOffset").x, 0.0f);
    }
    // Yellow writes no column: the red one stays.
    f.player->ChangePlayerColor(InteractiveColors::yellow);
    f.Frames(1);
    EXPECT_EQ(board->GetComponent<PackageController>()->interactiveColor,
              InteractiveColors::yellow);
    EXPECT_FLOAT_EQ(MaterialAt(board, "Meshes/PackageBase").GetVector("_uvOffset").x, 0.0f);

    // Only the package on the board spins.
    const float boardYaw = board->FindChild("Meshes")->localEulerAngles().y;
    const float carriedYaw = carried->FindChild("Meshes")->localEulerAngles().y;
    f.Frames(10);
    EXPECT_NE(board->FindChild("Meshes")->localEulerAngles().y, boardYaw);
    // Compared exactly, because a carried package's local yaw must not be touched at all.
    EXPECT_EQ(carried->FindChild("Meshes")->localEulerAngles().y, carriedYaw);
}

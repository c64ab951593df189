#include <gtest/gtest.h>

#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "player/PlayerController.h"
#include "player/PlayerPackageHandler.h"

TEST(PlayerController, StartsBlueAndAResetPutsHimBackEmptyHandedUnderControl) {
    engine::Scene scene;
    engine::Node* player = content::PrefabRegistry::Standard().Get("player")->Instantiate(
        scene, scene.CreateNode("Level"));
    auto* pc = player->GetComponent<PlayerController>();
    auto* packages = player->GetComponent<PlayerPackageHandler>();
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(pc->playerColor, InteractiveColors::blue);

    player->SetPosition({3, 0, 7});
    player->SetRotation(engine::math::YawRotation(90));
    player->FindChild("Meshes")->SetRotation(engine::math::YawRotation(45));
    pc->underPlayerControl = false;
    pc->SetPlayerAnimation("Dance");
    pc->ChangePlayerColor(InteractiveColors::red);
    engine::Handle<engine::Node> carried =
        scene.CreateNode("Package", packages->packageContainer.get());
    packages->packagesHeld = 1;
    packages->packagesDelivered = 4;

    pc->ResetPlayer();
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(player->position(), glm::vec3(0));
    EXPECT_EQ(player->rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(player->FindChild("Meshes")->rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(pc->underPlayerControl);
    EXPECT_EQ(pc->animatorState(), "Idle");
    EXPECT_EQ(pc->playerColor, InteractiveColors::red);  // the level loader sets it afterwards
    EXPECT_FALSE(carried);
    EXPECT_EQ(packages->packagesHeld, 0);
    EXPECT_EQ(packages->packagesDelivered, 0);
}

#include <gtest/gtest.h>

#include "camera/CameraManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Angles.h"
#include "flow/HelperMethods.h"

namespace {

constexpr float kDt = 0.125f;

struct Fixture {
    engine::Scene scene;
    engine::Node* player;
    CameraManager* camera;

    Fixture() {
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        player = scene.CreateNode("Player", scene.CreateNode("Level"));
        camera = scene.CreateNode("Main Camera")->AddComponent<CameraManager>();
        scene.RunFrame(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
};

}  // namespace

TEST(CameraManager, ZOffsetMovesOverItsTimeAndLandsExactly) {
    Fixture f;
    f.camera->camOffset.z = -14.0f;
    f.camera->SetCamZOffset(-11.0f, 1.0f);  // first step at once: 1/8 s in
    f.Frames(3);
    EXPECT_FLOAT_EQ(f.camera->camOffset.z, -12.5f);
    f.Frames(4);
    EXPECT_FLOAT_EQ(f.camera->camOffset.z, -11.0f);
    f.Frames(3);
    EXPECT_EQ(f.camera->camOffset.z, -11.0f);

    f.camera->SetCamZOffset(-14.0f, -1.0f);
    EXPECT_EQ(f.camera->camOffset.z, -14.0f);
}

TEST(CameraManager, FollowsTheCourierOnItsColumnAtItsHeight) {
    Fixture f;
    EXPECT_EQ(f.camera->playerXform.get(), f.player);
    f.camera->followPlayer = true;
    f.camera->camOffset = {2, 9, -14};
    f.player->SetPosition({5, 0, 3});
    f.Frames(1);
    const glm::vec3 early = f.camera->node()->position();  // on its way from the origin
    EXPECT_LT(early.z, 0.0f);
    EXPECT_GT(early.z, -11.0f);
    f.Frames(40);
    const glm::vec3 p = f.camera->node()->position();
    EXPECT_NEAR(p.x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.y, 9.0f, 1e-3f);
    EXPECT_NEAR(p.z, -11.0f, 1e-3f);

    f.camera->followAllPositions = true;
    f.camera->SetCamXOffset(0.0f);
    f.Frames(40);
    EXPECT_NEAR(f.camera->node()->position().x, 5.0f, 1e-3f);
}

// The column holds while the courier stays near it; a walk further out draws the camera only
// as far as keeps him within reach of the picture, and it returns to its column after him.
TEST(CameraManager, TheColumnHoldsUntilTheCourierWalksTooFarFromIt) {
    Fixture f;
    f.camera->followPlayer = true;
    f.camera->maxColumnDistance = 3.0f;
    f.camera->camOffset = {2, 9, -14};
    const struct {
        float courierX, cameraX;
    } cases[] = {{5.0f, 2.0f}, {-1.0f, 2.0f}, {7.0f, 4.0f}, {-4.0f, -1.0f}, {3.0f, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.courierX);
        f.player->SetPosition({c.courierX, 0, 3});
        f.Frames(40);
        EXPECT_NEAR(f.camera->node()->position().x, c.cameraX, 1e-3f);
        EXPECT_EQ(f.camera->camOffset.x, 2.0f);
    }
}

TEST(CameraManager, TheSkinsCameraSwaysItsParentBetweenItsAngles) {
    engine::Scene scene;
    engine::Node* parent = scene.CreateNode("CameraContainer");
    auto* camera = scene.CreateNode("SkinsCamera", parent)->AddComponent<CameraManager>();
    camera->cameraType = CameraManager::CameraType::skins;
    camera->rotateAngles = {-30.0f, 30.0f};
    engine::Time::Reset();
    // The frame's time since start is its own step's end: step to 0, then to pi / 2.
    scene.RunFrame(0.0f);
    EXPECT_NEAR(engine::math::AngleDiff(0.0f, parent->localEulerAngles().y), 0.0f, 1e-3f);
    scene.RunFrame(1.5707964f * 0.2f);
    for (int i = 0; i < 4; ++i)
        scene.RunFrame(1.5707964f * 0.2f);
    EXPECT_NEAR(engine::math::AngleDiff(0.0f, parent->localEulerAngles().y), 30.0f, 1e-2f);

    // Deferred, the sway waits for its camera to be looked through, and then stands exactly
    // where swaying every frame would have left it.
    auto* twinParent = scene.CreateNode("TwinContainer");
    auto* twin = scene.CreateNode("TwinCamera", twinParent)->AddComponent<CameraManager>();
    twin->cameraType = CameraManager::CameraType::skins;
    twin->rotateAngles = camera->rotateAngles;
    twin->SetSwayDeferred(true);
    scene.RunFrame(0.1f);
    camera->SetSwayDeferred(true);
    const glm::quat held = parent->localRotation();
    for (int i = 0; i < 7; ++i)
        scene.RunFrame(0.1f);
    EXPECT_TRUE(parent->localRotation() == held);
    camera->SetSwayDeferred(false);
    EXPECT_FALSE(parent->localRotation() == held);
    scene.RunFrame(0.1f);
    const glm::quat swayed = parent->localRotation();
    EXPECT_TRUE(twinParent->localRotation() == glm::quat(1, 0, 0, 0));
    scene.PoseDeferred();
    EXPECT_TRUE(twinParent->localRotation() == swayed);
}

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/ProceduralClips.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Each clip records its state's name and time on the animated node's scale and position.
AnimatorController::Clip Marker(float id) {
    return [id](Node& root, float t) {
        root.SetLocalScale(glm::vec3(id));
        root.SetLocalPosition(glm::vec3(t, 0, 0));
    };
}

struct Courier : ::testing::Test {
    Scene scene;
    Node* node = scene.CreateNode("Stickman");
    Animator* anim = node->AddComponent<Animator>();

    void SetUp() override {
        auto c = std::make_shared<AnimatorController>();
        c->AddState({"Idle", Marker(1), true, 2.0f, "Idle", ""});
        c->AddState({"Moving", Marker(2), true, 0.5f, "Moving", ""});
        c->AddState({"Dance", Marker(3), true, 1.0f, "Dance", ""});
        c->AddState({"Pulse", Marker(4), false, 0.25f, "", "Idle"});
        anim->SetController(c);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
    float pose() const { return node->localScale().x; }
    float poseTime() const { return node->localPosition().x; }
};

TEST_F(Courier, ABoolParameterSelectsItsStateAndFalseReturnsToTheDefault) {
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetBool("Moving", true);
    Frames(1);
    EXPECT_EQ(anim->currentState(), "Moving");
    EXPECT_EQ(pose(), 2.0f);
    // The first true parameter in the controller's order wins.
    anim->SetBool("Dance", true);
    Frames(1);
    EXPECT_EQ(anim->currentState(), "Moving");
    anim->SetBool("Moving", false);
    Frames(1);
    EXPECT_EQ(anim->currentState(), "Dance");
    anim->SetBool("Dance", false);
    Frames(1);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(pose(), 1.0f);
    EXPECT_NEAR(anim->stateTime(), kDt, 1e-6f);
}

TEST_F(Courier, PlayRestartsAStateAndANonLoopingOneMovesOn) {
    Frames(30);
    EXPECT_NEAR(anim->stateTime(), 0.5f, 1e-4f);
    anim->Play("Idle");
    EXPECT_EQ(anim->stateTime(), 0.0f);
    Frames(1);
    EXPECT_NEAR(poseTime(), kDt, 1e-6f);

    anim->Play("Pulse");
    Frames(10);
    EXPECT_EQ(anim->currentState(), "Pulse");
    EXPECT_EQ(pose(), 4.0f);
    Frames(6);  // past its 0.25 s
    EXPECT_EQ(anim->currentState(), "Idle");

    Debug::Capture log;
    anim->Play("Fly");
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(log.Contains("no state named Fly"));
}

TEST_F(Courier, SpeedScalesTimeAndLoopsWrap) {
    anim->SetBool("Moving", true);
    anim->SetSpeed(2.0f);
    Frames(18);
    EXPECT_NEAR(anim->stateTime(), 0.6f, 1e-4f);
    // 0.6 s into a 0.5 s loop: the clip sees 0.1 s.
    EXPECT_NEAR(poseTime(), 0.1f, 1e-4f);
    EXPECT_NEAR(anim->normalizedTime(), 1.2f, 1e-3f);
}

TEST_F(Courier, ADisabledAnimatorHoldsItsTimeAndPose) {
    Frames(6);
    anim->SetEnabled(false);
    node->SetLocalScale(glm::vec3(9));
    anim->SetBool("Moving", true);
    Frames(30);
    EXPECT_NEAR(anim->stateTime(), 0.1f, 1e-4f);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(pose(), 9.0f);
    anim->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(anim->currentState(), "Moving");
}

TEST(ProceduralClips, PoseAroundTheirBase) {
    Scene scene;
    Node* root = scene.CreateNode("Root");
    Node* can = scene.CreateNode("Can", root);
    const auto pulse = ProceduralClips::PulseScale("Can", glm::vec3(2.0f), 0.5f, 0.4f);
    pulse(*root, 0.2f);
    EXPECT_NEAR(can->localScale().x, 3.0f, 1e-5f);
    pulse(*root, 0.4f);
    EXPECT_NEAR(can->localScale().y, 2.0f, 1e-4f);

    const auto bob = ProceduralClips::Bob("", glm::vec3(0, 1, 0), 0.5f, 1.0f);
    bob(*root, 0.5f);
    EXPECT_NEAR(root->localPosition().y, 1.5f, 1e-5f);

    const auto spin = ProceduralClips::Spin("Can", glm::quat(1, 0, 0, 0), {0, 1, 0}, 90.0f);
    spin(*root, 1.0f);
    const glm::vec3 f = can->localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);  // +90 about y takes +z to +x

    ProceduralClips::Hold("Missing", {}, {}, {})(*root, 0.0f);  // a missing node is skipped
}

}  // namespace

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/math/Rounding.h"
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

    // A hold of the scale alone leaves the node's position and turn as they are.
    can->SetLocalPosition(glm::vec3(4.0f));
    ProceduralClips::HoldScale("Can", glm::vec3(0.5f))(*root, 3.0f);
    EXPECT_EQ(can->localScale(), glm::vec3(0.5f));
    EXPECT_EQ(can->localPosition(), glm::vec3(4.0f));
    EXPECT_NEAR((can->localRotation() * glm::vec3(0, 0, 1)).x, 1.0f, 1e-5f);

    ProceduralClips::Hold("Missing", {}, {}, {})(*root, 0.0f);  // a missing node is skipped
}

// A figure posed by a combined clip through an animator reads, bit for bit, as one posed by
// each part in turn: every frame, whatever was done to its nodes in between.
TEST(ProceduralClips, ACombinedClipPosesAsItsPartsInTurn) {
    namespace clips = ProceduralClips;
    const glm::quat tilt = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 0)));
    enum class Variant { plain, customInTheMiddle, aliasedPath };
    for (const Variant variant :
         {Variant::plain, Variant::customInTheMiddle, Variant::aliasedPath}) {
        SCOPED_TRACE(static_cast<int>(variant));
        std::vector<glm::quat> seenByCustom;
        std::vector<AnimatorController::Clip> parts = {
            clips::Hold("", glm::vec3(0), tilt, glm::vec3(1)),
            clips::Hold("Head", {0, 0.9f, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1)),
            clips::Hold("Arm", {0.1f, 0.6f, 0}, tilt, glm::vec3(1)),
            clips::Hold("Leg", {0.1f, 0.3f, 0}, glm::quat(2, 0, 0, 0), glm::vec3(1)),
            clips::Hold("Missing", glm::vec3(1), tilt, glm::vec3(2)),
            clips::Bob("", glm::vec3(0), 0.05f, 0.4f),
            clips::Swing("Arm", tilt, {1, 0, 0}, 34.0f, 0.4f, 0.5f),
            clips::Spin("Leg", glm::quat(1, 0, 0, 0), {0, 1, 0}, 90.0f),
            clips::PulseScale("Arm", glm::vec3(1), 0.0f, 1.0f),
            clips::PulseScale("", glm::vec3(1), 0.2f, 0.3f),
        };
        if (variant == Variant::customInTheMiddle) {
            // Sees the leg as held; the spin after it must not hide that hold.
            parts.insert(parts.begin() + 7, [&](Node& root, float) {
                seenByCustom.push_back(root.Find("Leg")->localRotation());
            });
        }
        if (variant == Variant::aliasedPath)
            parts.insert(parts.begin() + 3, clips::Hold("Arm/", glm::vec3(2), tilt, glm::vec3(3)));
        Scene scene;
        Node* combined = scene.CreateNode("Combined");
        Node* byParts = scene.CreateNode("ByParts");
        for (Node* figure : {combined, byParts}) {
            for (const char* name : {"Head", "Arm", "Leg"})
                scene.CreateNode(name, figure);
        }
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState({"Walk", clips::Combine(parts), true, 0.4f, "", ""});
        Animator* anim = combined->AddComponent<Animator>();
        anim->SetController(controller);

        float time = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            // Something else moves the figure between frames, or gives it a new leg.
            for (Node* figure : {combined, byParts}) {
                if (frame % 7 == 3) {
                    figure->Find("Leg")->SetLocalScale(glm::vec3(3.0f));
                    figure->Find("Arm")->SetLocalPosition(glm::vec3(float(frame)));
                    figure->Find("Head")->SetLocalRotation(tilt);
                    figure->SetLocalRotation(glm::quat(1, 0, 0, 0));
                }
                if (frame == 30) {
                    figure->Find("Leg")->SetName("OldLeg");
                    scene.CreateNode("Leg", figure)->SetLocalScale(glm::vec3(5.0f));
                }
            }
            scene.RunFrame(kDt);
            time += kDt;
            const float t = math::FmodPositive(time, 0.4f);
            for (const auto& part : parts)
                part(*byParts, t);
            for (const char* path : {"", "Head", "Arm", "Leg", "OldLeg"}) {
                const Node* a = combined->Find(path);
                const Node* b = byParts->Find(path);
                ASSERT_EQ(a == nullptr, b == nullptr);
                if (!a) continue;
                const glm::vec3 pa = a->localPosition(), pb = b->localPosition();
                const glm::quat qa = a->localRotation(), qb = b->localRotation();
                const glm::vec3 sa = a->localScale(), sb = b->localScale();
                EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0) << "frame " << frame << " " << path;
                EXPECT_EQ(std::memcmp(&qa, &qb, sizeof qa), 0) << "frame " << frame << " " << path;
                EXPECT_EQ(std::memcmp(&sa, &sb, sizeof sa), 0) << "frame " << frame << " " << path;
            }
        }
        if (variant == Variant::customInTheMiddle) {
            ASSERT_EQ(seenByCustom.size(), 120u);
            for (std::size_t i = 0; i < seenByCustom.size(); i += 2)
                EXPECT_EQ(std::memcmp(&seenByCustom[i], &seenByCustom[i + 1], sizeof(glm::quat)),
                          0);
        }
    }
}

// Two states hold the same node at different places: each switch puts it where the new
// state holds it, although the node itself did not move in between.
TEST(ProceduralClips, SwitchingStatesReappliesTheirHolds) {
    Scene scene;
    Node* figure = scene.CreateNode("Figure");
    Node* arm = scene.CreateNode("Arm", figure);
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState({"Low",
                          ProceduralClips::Hold("Arm", glm::vec3(1), {1, 0, 0, 0}, glm::vec3(1)),
                          true, 1.0f, "Low", ""});
    controller->AddState({"High",
                          ProceduralClips::Hold("Arm", glm::vec3(2), {1, 0, 0, 0}, glm::vec3(1)),
                          true, 1.0f, "High", ""});
    Animator* anim = figure->AddComponent<Animator>();
    anim->SetController(controller);
    for (int frame = 0; frame < 20; ++frame) {
        const bool high = (frame / 5) % 2 == 1;
        anim->SetBool("High", high);
        anim->SetBool("Low", !high);
        scene.RunFrame(kDt);
        EXPECT_EQ(arm->localPosition().x, high ? 2.0f : 1.0f) << "frame " << frame;
    }
}

// A state of held poses sets nothing while its nodes stay put, yet puts back whatever others
// move, finds a node that replaces its target, and keeps its clock exactly as a frame-by-frame
// sum; a parameter still moves it to another state.
TEST(ProceduralClips, AHeldStatePutsBackWhatOthersMove) {
    namespace clips = ProceduralClips;
    Scene scene;
    Node* figure = scene.CreateNode("Figure");
    scene.CreateNode("Arm", figure);
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState(
        {"Rest",
         clips::Combine({clips::Hold("Arm", glm::vec3(1), {1, 0, 0, 0}, glm::vec3(1)),
                         clips::PulseScale("", glm::vec3(2), 0.0f, 0.5f)}),
         true, 0.5f, "", ""});
    controller->AddState({"Raised", clips::Hold("Arm", glm::vec3(3), {1, 0, 0, 0}, glm::vec3(1)),
                          true, 1.0f, "Raised", ""});
    Animator* anim = figure->AddComponent<Animator>();
    anim->SetController(controller);
    anim->SetSpeed(1.3f);
    float clock = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        Node* arm = figure->Find("Arm");
        if (frame == 5) arm->SetLocalPosition(glm::vec3(7));
        if (frame == 9) figure->SetLocalScale(glm::vec3(4));
        if (frame == 14) {
            arm->SetName("OldArm");
            scene.CreateNode("Arm", figure)->SetLocalPosition(glm::vec3(8));
        }
        if (frame == 20) scene.Destroy(figure->Find("OldArm"));
        if (frame == 26) anim->SetBool("Raised", true);
        if (frame == 32) anim->SetBool("Raised", false);
        scene.RunFrame(kDt);
        const bool raised = frame >= 26 && frame < 32;
        if (frame == 26 || frame == 32) clock = 0.0f;  // a new state's clock starts afresh
        clock += kDt * 1.3f;
        EXPECT_EQ(anim->currentState(), raised ? "Raised" : "Rest") << "frame " << frame;
        EXPECT_EQ(figure->Find("Arm")->localPosition().x, raised ? 3.0f : 1.0f)
            << "frame " << frame;
        EXPECT_EQ(figure->localScale().x, 2.0f) << "frame " << frame;
        EXPECT_EQ(anim->stateTime(), clock) << "frame " << frame;
    }
    EXPECT_EQ(figure->Find("OldArm"), nullptr);
}

// A deferred animator leaves its nodes alone, frame after frame, and poses them when asked
// exactly (bit for bit) where an animator posing every frame has put its twin: through
// parameter switches, a state that moves on by itself and one that poses other nodes than
// the state before it (so that the one left must have been posed first).
TEST(ProceduralClips, ADeferredPoseEndsWhereEveryFramePosingDoes) {
    namespace clips = ProceduralClips;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState(
        {"Walk",
         clips::Combine({clips::Hold("Arm", glm::vec3(1), {1, 0, 0, 0}, glm::vec3(1)),
                         clips::Swing("Arm", {1, 0, 0, 0}, {1, 0, 0}, 30.0f, 0.7f),
                         clips::Bob("", glm::vec3(0), 0.2f, 0.45f)}),
         true, 0.7f, "", ""});
    controller->AddState({"Kick", clips::Swing("Leg", {1, 0, 0, 0}, {0, 0, 1}, 50.0f, 0.3f), false,
                          0.3f, "Kick", "Wave"});
    controller->AddState(
        {"Wave", clips::Spin("Arm", {1, 0, 0, 0}, {0, 1, 0}, 90.0f), true, 1.0f, "Wave", ""});
    struct Figure {
        Node* root;
        Node* arm;
        Node* leg;
        Animator* anim;
    };
    Scene scene;
    auto make = [&](const char* name) {
        Node* root = scene.CreateNode(name);
        Figure f{root, scene.CreateNode("Arm", root), scene.CreateNode("Leg", root),
                 root->AddComponent<Animator>()};
        f.anim->SetController(controller);
        f.anim->SetSpeed(1.1f);
        return f;
    };
    const Figure reference = make("Reference"), deferred = make("Deferred");
    deferred.anim->SetPoseDeferred(true);
    const auto same = [](const Node* a, const Node* b) {
        const glm::vec3 p = a->localPosition(), q = b->localPosition();
        const glm::quat r = a->localRotation(), s = b->localRotation();
        return std::memcmp(&p, &q, sizeof p) == 0 && std::memcmp(&r, &s, sizeof r) == 0;
    };
    for (int frame = 0; frame < 120; ++frame) {
        for (const Figure* f : {&reference, &deferred}) {
            if (frame == 20) f->anim->SetBool("Kick", true);
            if (frame == 50) f->anim->SetBool("Kick", false);
            if (frame == 70) f->anim->SetBool("Wave", true);
            if (frame == 90) f->anim->Play("Kick", 0.5f);
        }
        const glm::vec3 before = deferred.arm->localPosition();
        scene.RunFrame(kDt);
        EXPECT_TRUE(deferred.arm->localPosition() == before) << "frame " << frame;
        EXPECT_EQ(deferred.anim->currentState(), reference.anim->currentState());
        EXPECT_EQ(deferred.anim->stateTime(), reference.anim->stateTime());
        if (frame % 10 == 9) {
            deferred.anim->PoseNow();
            EXPECT_TRUE(same(deferred.root, reference.root)) << "frame " << frame;
            EXPECT_TRUE(same(deferred.arm, reference.arm)) << "frame " << frame;
            EXPECT_TRUE(same(deferred.leg, reference.leg)) << "frame " << frame;
        }
    }
    // Posing every frame again starts with the pose that was pending.
    scene.RunFrame(kDt);
    deferred.anim->SetPoseDeferred(false);
    EXPECT_TRUE(same(deferred.arm, reference.arm));
    EXPECT_TRUE(same(deferred.leg, reference.leg));

    // A clip with a function of its own runs every frame all the same, unless its function
    // poses from its time alone: that one runs once, when asked, with the last frame's time.
    int calls = 0;
    float lastTime = -1.0f;
    auto custom = std::make_shared<AnimatorController>();
    custom->AddState({"Count", [&calls](Node&, float) { ++calls; }, true, 1.0f, "", ""});
    custom->AddState({"OfTime", ProceduralClip::OfTime([&](Node&, float t) {
                          ++calls;
                          lastTime = t;
                      }),
                      true, 1.0f, "OfTime", ""});
    deferred.anim->SetController(custom);
    deferred.anim->SetPoseDeferred(true);
    scene.RunFrame(kDt);
    scene.RunFrame(kDt);
    EXPECT_EQ(calls, 2);
    deferred.anim->SetBool("OfTime", true);
    for (int frame = 0; frame < 5; ++frame)
        scene.RunFrame(kDt);
    EXPECT_EQ(calls, 2);
    deferred.anim->PoseNow();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(lastTime, deferred.anim->stateTime());
}

}  // namespace

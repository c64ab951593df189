/*
 * Checks how a gate's two doors swing and what happens to the player who enters it. One test asks
 * OpenTargets for the door angles directly; the others use a Fixture with a player and a gate at z
 * = 2, call GateEnter and count frames at 60 per second. The gate's colour must be set before the
 * Fixture's first frame, so it is a constructor argument.
 */
#include "objects/GateController.h"

#include <gtest/gtest.h>

#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/math/Angles.h"
#include "engine/math/Euler.h"
#include "engine/render/MeshRenderer.h"
#include "flow/HelperMethods.h"
#include "player/PlayerController.h"

namespace {

using glm::vec3;
constexpr float kDt = 1.0f / 60.0f;

// Signed yaw by the shortest way round, so a door turned to -210 reads as 150. A half turn may
// come out as 180 or -180, hence the absolute values where a closed door 2 is checked.
float Yaw(const engine::Node* n) {
    return engine::math::AngleDiff(0.0f, n->localEulerAngles().y);
}

struct Fixture {
    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();
    engine::Node* player;
    engine::Node* gateNode;
    GateController* gate;

    // Runs one frame at the end so that the components have started before a test calls into them.
    explicit Fixture(InteractiveColors color, float yaw = 0.0f) {
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        engine::Node* level = scene.CreateNode("Level");
        player = prefabs.Get("player")->Instantiate(scene, level);
        gateNode = prefabs.Get("gate")->Instantiate(scene, level);
        gateNode->SetPosition({0, 0, 2});
        gateNode->SetRotation(engine::math::YawRotation(yaw));
        gate = gateNode->GetComponent<GateController>();
        gate->gateColor = color;
        scene.RunFrame(kDt);
    }
    engine::Node* Door(int i) const {
        return gateNode->Find(i == 1 ? "Meshes/GateDoor1" : "Meshes/GateDoor2");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
};

}  // namespace

TEST(GateController, TheWingsSwingToTheSideTheCourierWalksTo) {
    struct Case {
        float yaw;
        vec3 dir;
        bool opening;
        float door1, door2;
    };
    // In the rows that match, door2 is -180 - door1, so the doors mirror each other: -110 pairs
    // with -70, and 30 with -210. Walking the way the gate faces opens door1 to -110, walking
    // against it to 110. A yaw of 3 still counts as 0, but 45 and 95 fit no facing and give zeros.
    const Case cases[] = {
        {0, {0, 0, 1}, true, -110, -70},    {0, {0, 0, -1}, true, 110, -290},
        {180, {0, 0, 1}, true, 110, -290},  {180, {0, 0, -1}, true, -110, -70},
        {90, {1, 0, 0}, true, -110, -70},   {90, {-1, 0, 0}, true, 110, -290},
        {-90, {-1, 0, 0}, true, -110, -70}, {270, {1, 0, 0}, true, 110, -290},
        {0, {0, 0, 1}, false, 30, -210},    {0, {0, 0, -1}, false, -30, -150},
        {3, {0, 0, 1}, true, -110, -70},    {45, {0, 0, 1}, true, 0, 0},
        {95, {1, 0, 0}, true, 0, 0},
    };
    for (const Case& c : cases) {
        const auto t = GateController::OpenTargets(c.yaw, c.dir, c.opening);
        EXPECT_FLOAT_EQ(t.door1, c.door1) << c.yaw << " " << c.dir.x << "," << c.dir.z;
        EXPECT_FLOAT_EQ(t.door2, c.door2) << c.yaw << " " << c.dir.x << "," << c.dir.z;
    }
}

TEST(GateController, AGateOfHisColourOpensWhileHeIsInItAndShutsOnceHeHasLeft) {
    Fixture f(InteractiveColors::blue);
    f.gate->GateEnter(InteractiveColors::blue, {0, 0, 1});
    f.player->SetPosition({0, 0, 2});  // standing in the gateway
    f.Frames(1 + 9);                   // a frame's wait, then 0.15 s
    EXPECT_NEAR(Yaw(f.Door(1)), -110.0f, 1e-3f);
    EXPECT_NEAR(Yaw(f.Door(2)), -70.0f, 1e-3f);
    f.Frames(30);
    EXPECT_NEAR(Yaw(f.Door(1)), -110.0f, 1e-3f);  // waits for him

    f.player->SetPosition({0, 0, 2.5f});
    // 35 frames are 0.583 s, just short of the 0.6 s closing time, so door 1 must still be off
    // zero. Two more make 0.617 s, and it must then be exactly 0.
    f.Frames(35);
    EXPECT_GT(std::abs(Yaw(f.Door(1))), 0.0f);
    f.Frames(2);  // 0.6 s
    EXPECT_EQ(Yaw(f.Door(1)), 0.0f);
    EXPECT_NEAR(std::abs(Yaw(f.Door(2))), 180.0f, 1e-4f);
}

TEST(GateController, AGateOfAnotherColourBumpsItsWingsAndSendsTheCourierBack) {
    Fixture f(InteractiveColors::blue);
    f.player->SetPosition({0, 0, 1.85f});
    f.player->GetComponent<PlayerController>()->playerMoveDir = {0, 0, 1};
    f.gate->GateEnter(InteractiveColors::red, {0, 0, 1});
    // Checked without running a frame, so GateEnter itself has to start the jump.
    EXPECT_EQ(f.player->GetComponent<PlayerController>()->animatorState(), "JumpBack");
    f.Frames(10);  // open by now, and already on the way back: he is gone from the gateway
    EXPECT_NEAR(Yaw(f.Door(1)), 30.0f, 2.0f);
    EXPECT_NEAR(Yaw(f.Door(2)), 150.0f, 2.0f);  // -210 the short way round
    f.Frames(40);
    // He lands one unit in front of the gate, which stands at z = 2, on the side he came from.
    EXPECT_EQ(f.player->position(), vec3(0, 0, 1));
    EXPECT_EQ(Yaw(f.Door(1)), 0.0f);
}

TEST(GateController, OrangeAndBlueGatesAreWrittenGreyAndTheirRowOthersKeepTheTemplates) {
    for (InteractiveColors c : {InteractiveColors::orange, InteractiveColors::blue,
                                InteractiveColors::red, InteractiveColors::yellow}) {
        Fixture f(c);
        auto& door = f.Door(1)->GetComponent<engine::MeshRenderer>()->material();
        auto& frame =
            f.gateNode->Find("Meshes/GateFrame")->GetComponent<engine::MeshRenderer>()->material();
        const bool grey = c == InteractiveColors::orange || c == InteractiveColors::blue;
        // Attenuation splits the grey colours from the others, and the offset below splits each
        // pair: orange and red both expect 0, so neither check alone tells them apart.
        EXPECT_FLOAT_EQ(door.GetFloat("_TexAtten"), grey ? 0.7f : 0.4f);
        EXPECT_FLOAT_EQ(frame.GetFloat("_TexAtten"), grey ? 0.9f : 0.4f);
        const float u = c == InteractiveColors::blue     ? 0.125f
                        : c == InteractiveColors::yellow ? 0.5f
                                                         : 0.0f;
        EXPECT_FLOAT_EQ(door.GetVector("_uvOffset").x, u);
    }
}

/*
 * Checks how a switch picks the next position or angle and how a press carries that out over the
 * following frames. The first three tests call the pure selection functions directly: they find
 * the stored entry the node stands at and answer with the one after it, wrapping to the first. The
 * later tests press a real switch, which jumps the target node in one step while its AnimatedMesh
 * child keeps its place in the world and glides back to a local offset of zero.
 */
#include "objects/SwitchController.h"

#include <gtest/gtest.h>

#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/math/Angles.h"
#include "engine/math/Euler.h"
#include "engine/render/Animator.h"
#include "flow/HelperMethods.h"
#include "objects/AnimatedMesh.h"

namespace {

using glm::vec3;
constexpr float kDt = 1.0f / 60.0f;

// Piece is the node a switch moves or turns, and marker is the child that glides after it. The
// constructor runs one frame so that the components have started before a test presses the switch.
struct Fixture {
    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();
    engine::Node* piece;
    engine::Node* marker;
    SwitchController* sw;

    Fixture() {
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        engine::Node* level = scene.CreateNode("Level");
        piece = scene.CreateNode("Piece", level);
        marker = scene.CreateNode("Model", piece);
        marker->AddComponent<AnimatedMesh>();
        sw = prefabs.Get("interactiveSwitch")
                 ->Instantiate(scene, level)
                 ->GetComponent<SwitchController>();
        scene.RunFrame(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
};

}  // namespace

TEST(SwitchController, TheNextPositionFollowsTheOneTheNodeStandsAt) {
    engine::Scene scene;
    engine::Node* n = scene.CreateNode("n");
    const std::vector<vec3> ab = {{0, 0, 0}, {2, 0, 0}};
    struct Case {
        vec3 at;
        vec3 next;
    };
    // A match means closer than about 0.5. (0.4, 0, 0) still counts as the first entry and gives
    // the second; (1, 0, 0) is a full unit from both, matches neither and falls back to the first.
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 0}},    {{2, 0, 0}, {0, 0, 0}},    {{0.4f, 0, 0}, {2, 0, 0}},
        {{1.0f, 0, 0}, {0, 0, 0}}, {{0, 0.6f, 0}, {0, 0, 0}}, {{1.6f, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        n->SetLocalPosition(c.at);
        EXPECT_EQ(SwitchController::GetDesiredMovePos(*n, ab), c.next) << c.at.x << "," << c.at.y;
    }
    // Within 0.5 of two stored positions: the last of them decides.
    n->SetLocalPosition({0.5f, 0, 0});
    // 0.5 is 0.3 away from both 0.2 and 0.8. The first match would answer 0.8; the later one
    // replaces it with 5.
    EXPECT_EQ(SwitchController::GetDesiredMovePos(*n, {{0.2f, 0, 0}, {0.8f, 0, 0}, {5, 0, 0}}),
              vec3(5, 0, 0));
    // An empty list has no next entry and gives the origin.
    EXPECT_EQ(SwitchController::GetDesiredMovePos(*n, {}), vec3(0.0f));
}

TEST(SwitchController, TheNextAngleFollowsTheOneWithinTwentyFiveDegrees) {
    engine::Scene scene;
    engine::Node* n = scene.CreateNode("n");
    struct Case {
        float at;
        float next;
    };
    // 350 and -10 are both 10 degrees from 0, so the comparison has to wrap around the circle. 50
    // is 40 from 90 and 50 from 0, matches neither and falls back to the first angle.
    const Case cases[] = {{0, 90}, {90, 0}, {80, 0}, {50, 0}, {-10, 90}, {350, 90}, {112, 0}};
    for (const Case& c : cases) {
        n->SetLocalRotation(engine::math::YawRotation(c.at));
        EXPECT_EQ(SwitchController::GetDesiredRot(*n, {0.0f, 90.0f}), c.next) << c.at;
    }
}

TEST(SwitchController, SlotListsOutsideZeroToThreeAreTwoZeros) {
    SwitchController sw;
    // A list that was set comes back as it is, even with a single entry; the two zeros stand in
    // for a slot number out of range.
    sw.object2movePositions = {{1, 2, 3}};
    sw.object3rotateAngles = {45.0f};
    EXPECT_EQ(sw.GetMovePositions(2), std::vector<vec3>{vec3(1, 2, 3)});
    EXPECT_EQ(sw.GetMovePositions(4), std::vector<vec3>(2, vec3(0.0f)));
    EXPECT_EQ(sw.GetRotAngles(3), std::vector<float>{45.0f});
    EXPECT_EQ(sw.GetRotAngles(-1), std::vector<float>(2, 0.0f));
}

TEST(SwitchController, APressMovesTheNodeAtOnceAndItsMarkersGlideAfterIt) {
    Fixture f;
    f.sw->moveObjects[0] = f.piece;
    f.sw->object0movePositions = {{0, 0, 0}, {1, 0, 0}};
    f.sw->SwitchPress();
    EXPECT_TRUE(f.sw->GetComponent<engine::Animator>()->GetBool("Pulse"));
    // The press itself leaves the node alone; the move lands in the next frame.
    EXPECT_EQ(f.piece->localPosition(), vec3(0.0f));
    f.Frames(1);
    EXPECT_EQ(f.piece->localPosition(), vec3(1, 0, 0));
    int steps = 1;  // the first glide step ran with the move
    // The glide ends on exactly zero, so the loop can compare without a tolerance. The cap of 200
    // ends the test if it never gets there.
    while (f.marker->localPosition() != vec3(0.0f) && steps < 200) {
        f.Frames(1);
        ++steps;
    }
    EXPECT_EQ(steps, 36);
    EXPECT_EQ(f.marker->position(), vec3(1, 0, 0));
    f.Frames(20);  // 0.33 s after the press
    EXPECT_FALSE(f.sw->GetComponent<engine::Animator>()->GetBool("Pulse"));
}

TEST(SwitchController, APressTurnsTheNodeAndItsMarkersSettleAndTheSignUnwinds) {
    Fixture f;
    f.sw->rotateObjects[1] = f.piece;
    f.sw->object1rotateAngles = {0.0f, 90.0f};
    f.sw->moveObjects[2] = f.marker;  // a slot whose list is two zeros: stays put
    f.sw->SwitchPress();
    f.Frames(1);
    EXPECT_NEAR(f.piece->localEulerAngles().y, 90.0f, 1e-3f);
    // The piece has turned by 90, so the marker's local yaw makes up for it; the one degree leaves
    // room for the first glide step.
    EXPECT_NEAR(f.marker->eulerAngles().y, 0.0f, 1.0f);  // about where it was in the world
    int steps = 1;
    while (f.marker->localEulerAngles().y != 0.0f && steps < 200) {
        f.Frames(1);
        ++steps;
    }
    EXPECT_EQ(steps, 55);
    EXPECT_NEAR(f.marker->eulerAngles().y, 90.0f, 1e-3f);

    engine::Node* sign = f.sw->node()->Find("Meshes/TreeSign");
    f.Frames(70);  // 2.1 s in: still turning
    EXPECT_NE(sign->rotation(), glm::quat(1, 0, 0, 0));
    // 55 + 70 + 20 = 145 frames, or 2.42 s, by which time the sign is back at exactly the identity
    // rotation.
    f.Frames(20);
    EXPECT_EQ(sign->rotation(), glm::quat(1, 0, 0, 0));
}

TEST(SwitchController, APressAgainWhileGlidingGoesOnFromWhereTheMarkersAre) {
    Fixture f;
    f.sw->moveObjects[0] = f.piece;
    f.sw->object0movePositions = {{0, 0, 0}, {2, 0, 0}};
    f.sw->SwitchPress();
    f.Frames(10);
    const vec3 mid = f.marker->position();
    EXPECT_GT(mid.x, 0.0f);
    EXPECT_LT(mid.x, 2.0f);
    // The piece already stands at 2 although the marker is still on its way, so the next position
    // wraps to the first entry.
    f.sw->SwitchPress();  // back to the start
    f.Frames(1);
    EXPECT_EQ(f.piece->localPosition(), vec3(0.0f));
    // The glide restarts from the marker's place in the world; 0.2 allows for one step of it.
    EXPECT_NEAR(f.marker->position().x, mid.x, 0.2f);  // no jump
    f.Frames(120);
    EXPECT_EQ(f.marker->position(), vec3(0.0f));
}

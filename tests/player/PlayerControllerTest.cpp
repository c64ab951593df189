/*
 * Drives the courier through whole scene frames and checks where he stands, which animation state
 * he is in and what the objects on his way have done. Most tests build a Fixture, lay tiles into
 * section 0, request a direction and then run frames: the request chooses the direction and the
 * target, and the movement comes with the frames. Expected positions follow from speed times frame
 * length, so the numbers given to Frames and playerMaxSpeed belong together with the asserted
 * coordinates. Hops, the end of the level and the reset are triggered by direct calls on the
 * controller instead.
 */
#include "player/PlayerController.h"

#include <gtest/gtest.h>

#include "content/PrefabRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "flow/GameManager.h"
#include "flow/HelperMethods.h"
#include "level/CoasterController.h"
#include "objects/GateController.h"
#include "objects/PackageController.h"
#include "objects/PaintCanController.h"
#include "player/PlayerPackageHandler.h"

namespace {

using glm::vec3;

// At the walking speed of 5 units a second, a frame of this length covers 1/12 of a unit, so 30
// frames are enough for 2.5 units.
constexpr float kDt = 1.0f / 60.0f;

// The courier from his template, on a board of tiles that the test lays in section 0. The
// game manager only holds the tile lists here.
struct Fixture {
    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();
    GameManager* game;
    engine::Node* level;
    engine::Node* board;
    PlayerController* player;

    Fixture() {
        engine::Node* scripts = scene.CreateNode("RuntimeScripts");
        game = scripts->AddComponent<GameManager>();
        // Has to come before the RunFrame below, so that the manager is already disabled when the
        // first frame runs.
        game->SetEnabled(false);
        scripts->AddComponent<HelperMethods>();
        level = scene.CreateNode("Level");
        player = prefabs.Get("player")->Instantiate(scene, level)->GetComponent<PlayerController>();
        board = scene.CreateNode("Board", level);
        // Tile() writes to list 0 without a check, so the list must exist before the first tile is
        // laid.
        game->walkableTiles.resize(1);
        // One frame lets the components start before a test looks at them or swipes.
        scene.RunFrame(kDt);
    }
    // Creating the node is not enough to make it walkable: it is the entry in list 0 that lets the
    // courier find it. The coaster test passes its own parent and name, to put the tile under a
    // track piece.
    engine::Node* Tile(vec3 p, engine::Node* parent = nullptr, const char* name = "Tile") {
        engine::Node* t = scene.CreateNode(name, parent ? parent : board);
        t->SetPosition(p);
        game->walkableTiles[0].emplace_back(t);
        return t;
    }
    // Both ends are included, so Row(1, 4) lays four tiles. The courier starts at z = 0, where the
    // row needs no tile.
    void Row(int from, int to) {
        for (int z = from; z <= to; ++z)
            Tile({0, 0, float(z)});
    }
    // The package is not added to the tile list, so a test must also lay a tile where it wants him
    // to walk over one.
    engine::Node* Package(vec3 p) {
        engine::Node* n = prefabs.Get("package")->Instantiate(scene, board);
        n->SetPosition(p);
        return n;
    }
    vec3 At() const { return player->node()->position(); }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(dt);
    }
};

// The tolerance holds for each axis separately, not for the distance. Places where a walk or hop
// ends are compared exactly instead, because he must stand on the target itself.
void ExpectNear(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(PlayerController, StartsIdleAndBlueWithTheHeadShowingHisColour) {
    Fixture f;
    EXPECT_EQ(f.player->playerColor, InteractiveColors::blue);
    EXPECT_EQ(f.player->animatorState(), "Idle");
    auto* animator = f.player->playerAnimator.get();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->GetBool("Idle"));
    f.player->ChangePlayerColor(InteractiveColors::red);
    auto* head = f.player->node()
                     ->Find("Meshes/Stickman/Stickman_heads_sphere")
                     ->GetComponent<engine::MeshRenderer>();
    // Reads the colour from the renderer, so a change that only reached playerColor would fail
    // here.
    EXPECT_EQ(head->material().color(), glm::vec4(231 / 255.0f, 0.0f, 20 / 255.0f, 1.0f));
}

TEST(PlayerController, AWalkChainsTilesWithinAFrameAndStopsExactlyOnTheLast) {
    Fixture f;
    f.Row(1, 4);
    f.player->RequestedTouchDirection({0, 0, 1});
    f.Frames(1, 0.25f);  // 1.25 units: onto tile 1 and on towards tile 2
    ExpectNear(f.At(), {0, 0, 1.25f});
    EXPECT_EQ(f.player->animatorState(), "Moving");
    EXPECT_TRUE(f.player->playerAnimator->GetBool("Moving"));
    EXPECT_EQ(f.player->node()->FindChild("Meshes")->eulerAngles().y, 0.0f);

    // Swipes while walking are ignored, the opposite way too.
    f.player->RequestedTouchDirection({0, 0, -1});
    f.player->RequestedTouchDirection({1, 0, 0});
    EXPECT_EQ(f.player->playerMoveDir, vec3(0, 0, 1));
    // Ten such frames could cover 12.5 units, but only 2.75 are left to tile 4; the surplus must
    // be dropped instead of carrying him past it.
    f.Frames(10, 0.25f);
    EXPECT_EQ(f.At(), vec3(0, 0, 4));
    EXPECT_EQ(f.player->animatorState(), "Idle");
    EXPECT_FALSE(f.player->targetTile);
}

TEST(PlayerController, ASwipeIntoAGapOnlyChangesTheDirectionAndTheFacingFollowsTheWalk) {
    Fixture f;
    f.Tile({-1, 0, 0});
    f.player->RequestedTouchDirection({0, 0, -1});
    f.Frames(2);
    EXPECT_EQ(f.At(), vec3(0.0f));
    // The direction is stored even though no tile was found and he stays where he is.
    EXPECT_EQ(f.player->playerMoveDir, vec3(0, 0, -1));
    EXPECT_EQ(f.player->animatorState(), "Idle");

    f.player->RequestedTouchDirection({-1, 0, 0});
    f.Frames(1);
    // A yaw of 0 faces +z, so a walk towards -x shows as 270 degrees.
    EXPECT_NEAR(f.player->node()->FindChild("Meshes")->eulerAngles().y, 270.0f, 1e-3f);
    f.Frames(30);
    EXPECT_EQ(f.At(), vec3(-1, 0, 0));
}

TEST(PlayerController, TheEleventhPassOfAFrameStopsTheWalkWithALogLineAndItGoesOnNextFrame) {
    Fixture f;
    f.Row(1, 30);
    f.player->playerMaxSpeed = 100.0f;  // 25 units in a frame of 0.25 s
    engine::Debug::Capture log;
    f.player->RequestedTouchDirection({0, 0, 1});
    f.Frames(1, 0.25f);
    // Each arrival uses one unit of the 25. The eleventh exceeds the limit of ten, so he stops on
    // tile 11 and the other 14 units of this frame are lost.
    EXPECT_EQ(f.At(), vec3(0, 0, 11));
    EXPECT_EQ(log.Count("10 loops in PlayerController.Update"), 1u);
    f.Frames(1, 0.25f);
    EXPECT_EQ(f.At(), vec3(0, 0, 22));
    f.Frames(1, 0.25f);
    // Only eight arrivals remain, from 22 to 30, so this frame stays within the limit and adds no
    // log line.
    EXPECT_EQ(f.At(), vec3(0, 0, 30));
    EXPECT_EQ(log.Count("10 loops in PlayerController.Update"), 2u);

    // Ten arrivals in a frame are within the limit.
    f.player->playerMaxSpeed = 40.0f;
    f.player->RequestedTouchDirection({0, 0, -1});
    // 40 units a second for 0.25 s make exactly ten units, from 30 to 20.
    f.Frames(1, 0.25f);
    EXPECT_EQ(f.At(), vec3(0, 0, 20));
    EXPECT_EQ(log.Count("10 loops in PlayerController.Update"), 2u);
}

// A long frame (a stall of a third of a second) crosses several objects: each acts, in the
// order he meets them, and a gate of another colour turns him back before the rest.
TEST(PlayerController, EveryObjectAlongALongFrameActsInOrderUntilAGateTurnsHimBack) {
    {
        Fixture f;
        f.Row(1, 3);
        engine::Node* first = f.Package({0, 0, 1});
        engine::Node* second = f.Package({0, 0, 2});
        engine::Node* last = f.Package({0, 0, 3});
        // The objects get a frame of their own before the walk reaches them.
        f.Frames(1);
        f.player->playerMaxSpeed = 10.0f;
        f.player->RequestedTouchDirection({0, 0, 1});
        f.Frames(1, 0.25f);  // 0 to 2.5: the first two lie on the way
        EXPECT_TRUE(first->GetComponent<PackageController>()->packagePickedUp);
        EXPECT_TRUE(second->GetComponent<PackageController>()->packagePickedUp);
        // The order of the pickups shows in the height: 0.25 puts this package above the first
        // one.
        EXPECT_EQ(second->localPosition(), vec3(0, 0.25f, 0)) << "picked up second";
        f.Frames(1, 0.25f);  // 2.5 to 3, where the walk stops: the last stretch counts too
        EXPECT_EQ(f.At(), vec3(0, 0, 3));
        EXPECT_TRUE(last->GetComponent<PackageController>()->packagePickedUp);
        EXPECT_EQ(f.player->GetComponent<PlayerPackageHandler>()->packagesHeld, 3);
    }
    // The flag passes covers two results at once: whether he ends beyond the gate and whether the
    // package behind it is picked up.
    struct Case {
        const char* what;
        InteractiveColors gate;
        bool passes;
    };
    // A red can before the gate: the can acts first, so a red gate opens and an orange one
    // does not.
    for (const Case c : {Case{"red gate", InteractiveColors::red, true},
                         Case{"orange gate", InteractiveColors::orange, false}}) {
        // A new fixture for each case, because the colour taken from the can and the position
        // would carry over.
        Fixture f;
        f.Row(1, 4);
        engine::Node* can = f.prefabs.Get("paintCan")->Instantiate(f.scene, f.board);
        can->SetPosition({0, 0, 1});
        can->GetComponent<PaintCanController>()->paintCanColor = InteractiveColors::red;
        engine::Node* gate = f.prefabs.Get("gate")->Instantiate(f.scene, f.board);
        gate->SetPosition({0, 0, 2});
        gate->GetComponent<GateController>()->gateColor = c.gate;
        engine::Node* package = f.Package({0, 0, 3});
        f.Frames(1);
        f.player->playerMaxSpeed = 10.0f;
        f.player->RequestedTouchDirection({0, 0, 1});
        f.Frames(1, 1.0f / 3.0f);  // 0 to 3.33: can, gate and package on the way
        EXPECT_EQ(f.player->playerColor, InteractiveColors::red) << c.what;
        // The package lies at 3, inside the 3.33 units of this frame. With the orange gate at 2 it
        // must stay on the ground, which shows that the rest of the stretch is discarded once he
        // is turned back.
        EXPECT_EQ(package->GetComponent<PackageController>()->packagePickedUp, c.passes) << c.what;
        // A second is enough for either ending: the last 0.67 units of the walk or the hop back of
        // about 0.32 s.
        f.Frames(60);
        if (c.passes) {
            EXPECT_EQ(f.At(), vec3(0, 0, 4)) << c.what;
        } else {
            EXPECT_EQ(f.At(), vec3(0, 0, 1)) << c.what << ": back in front of the gate";
        }
        EXPECT_EQ(f.player->animatorState(), "Idle") << c.what;
    }
}

TEST(PlayerController, TheHopBackFollowsItsArcAndLandsIdleOnItsTarget) {
    Fixture f;
    f.Row(1, 2);
    f.player->RequestedTouchDirection({0, 0, 1});
    f.Frames(60);
    ASSERT_EQ(f.At(), vec3(0, 0, 2));
    f.player->RequestedTouchDirection({0, 0, 1});  // no tile: only the direction

    f.player->GoBack({0, 0, 1});
    EXPECT_EQ(f.player->animatorState(), "JumpBack");
    EXPECT_EQ(f.At(), vec3(0, 0, 2));  // the first step shows the launch point
    float peak = 0.0f;
    int steps = 0;
    // The limit of 100 steps keeps a hop that never lands from hanging the test.
    while (f.player->animatorState() == "JumpBack" && steps < 100) {
        f.Frames(1);
        peak = std::max(peak, f.At().y);
        ++steps;
        // The state is asked again because the last step lands on exactly z = 1, which the strict
        // bounds below would reject.
        if (f.player->animatorState() == "JumpBack") {
            EXPECT_LT(f.At().z, 2.0f);
            EXPECT_GT(f.At().z, 1.0f);
        }
    }
    // The height is sampled once a frame and can miss the true top of the arc, hence the wider
    // tolerance.
    EXPECT_NEAR(peak, 0.433f, 0.005f);
    // 0.3176 × 60 is about 19.06, so the twentieth step is the first one past the end of the
    // flight.
    EXPECT_EQ(steps, 20);  // 0.3176 s at 60 frames per second
    EXPECT_EQ(f.At(), vec3(0, 0, 1));
    EXPECT_EQ(f.player->animatorState(), "Idle");
    // He moves towards -z but keeps facing +z, so a hop must not turn him as a walk does.
    EXPECT_EQ(f.player->node()->FindChild("Meshes")->eulerAngles().y, 0.0f);  // still facing on

    // Frames longer than the flight: launch point, then the landing.
    f.Frames(1, 1.0f / 3.0f);
    f.player->GoBack({0, 0, 0});
    EXPECT_EQ(f.At(), vec3(0, 0, 1));
    f.Frames(1, 1.0f / 3.0f);
    // The row has no tile at the origin: a hop lands on the position it was given, whether or not
    // a tile lies there.
    EXPECT_EQ(f.At(), vec3(0, 0, 0));
}

TEST(PlayerController, AfterTheEndOfTheLevelSwipesAreIgnoredUntilTheReset) {
    Fixture f;
    f.Row(1, 2);
    f.player->EndLevel();
    EXPECT_FALSE(f.player->underPlayerControl);
    EXPECT_EQ(f.player->animatorState(), "Dance");
    EXPECT_TRUE(f.player->playerAnimator->GetBool("Dance"));
    // The dance lifts the Meshes child but turns the root node, so the reset has to undo both.
    EXPECT_EQ(f.player->node()->FindChild("Meshes")->localPosition(), vec3(0, 0.15f, 0));
    EXPECT_NEAR(f.player->node()->eulerAngles().y, 180.0f, 1e-3f);
    // A tile does lie ahead at z = 1, so standing still proves that the swipe was ignored, not
    // that it found a gap.
    f.player->RequestedTouchDirection({0, 0, 1});
    f.Frames(30);
    EXPECT_EQ(f.At(), vec3(0.0f));

    f.player->ResetPlayer();
    EXPECT_TRUE(f.player->underPlayerControl);
    EXPECT_EQ(f.player->animatorState(), "Idle");
    EXPECT_EQ(f.player->node()->FindChild("Meshes")->localPosition(), vec3(0.0f));
    EXPECT_EQ(f.player->node()->eulerAngles().y, 0.0f);
    f.player->RequestedTouchDirection({0, 0, 1});
    f.Frames(30);
    EXPECT_EQ(f.At(), vec3(0, 0, 2));
}

TEST(PlayerController, ARideStartsFromACoasterEndTileOnlyAlongTheTrack) {
    Fixture f;
    engine::Node* piece = f.scene.CreateNode("Coaster", f.board);
    // The piece has a CoasterController but no PathCreator, so an attempted ride shows as a log
    // line and he does not leave the tile.
    piece->AddComponent<CoasterController>();
    f.Tile({0, 0, 0}, piece, "StartPath");
    engine::Debug::Capture log;
    f.player->RequestedTouchDirection({1, 0, 0});
    // From a StartPath tile only +z leads along the track; sideways and backward swipes must not
    // even attempt the ride.
    f.player->RequestedTouchDirection({0, 0, -1});
    EXPECT_EQ(log.Count("coaster tile"), 0u);
    // This piece has no track: the ride starts, finds nothing to ride and says so.
    f.player->RequestedTouchDirection({0, 0, 1});
    EXPECT_EQ(log.Count("coaster tile 'StartPath' has no track"), 1u);
    EXPECT_EQ(f.player->node()->FindChild("Meshes")->eulerAngles().y, 0.0f);
}

TEST(PlayerController, AnActiveSectionOutsideTheListsFindsNoTile) {
    Fixture f;
    f.Row(1, 2);
    // With a single list, 1 is the first index past the end and -1 lies below the start. The tiles
    // ahead are in section 0, so falling back to that list would move him and fail the test.
    f.game->activeSection = 1;
    f.player->RequestedTouchDirection({0, 0, 1});
    f.Frames(10);
    EXPECT_EQ(f.At(), vec3(0.0f));
    f.game->activeSection = -1;
    f.player->RequestedTouchDirection({0, 0, 1});
    f.Frames(10);
    EXPECT_EQ(f.At(), vec3(0.0f));
}

TEST(PlayerController, StartsBlueAndAResetPutsHimBackEmptyHandedUnderControl) {
    engine::Scene scene;
    engine::Node* player = content::PrefabRegistry::Standard().Get("player")->Instantiate(
        scene, scene.CreateNode("Level"));
    auto* pc = player->GetComponent<PlayerController>();
    auto* packages = player->GetComponent<PlayerPackageHandler>();
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(pc->playerColor, InteractiveColors::blue);

    // Everything the reset has to restore is first moved away from its starting value, so that no
    // check passes by default.
    player->SetPosition({3, 0, 7});
    player->SetRotation(engine::math::YawRotation(90));
    player->FindChild("Meshes")->SetRotation(engine::math::YawRotation(45));
    pc->underPlayerControl = false;
    pc->SetPlayerAnimation("Dance");
    pc->ChangePlayerColor(InteractiveColors::red);
    // The handle becomes empty when its node is destroyed, which a plain pointer could not show.
    engine::Handle<engine::Node> carried =
        scene.CreateNode("Package", packages->packageContainer.get());
    packages->packagesHeld = 1;
    packages->packagesDelivered = 4;

    pc->ResetPlayer();
    // The package is checked after another frame, so the test does not demand that it is gone the
    // moment ResetPlayer returns.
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

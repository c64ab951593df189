/*
 * Drives a package through its whole path in a small hand-built scene: picked up onto the
 * courier's back, counted on the level bar by a burst of particles, thrown to a house, and the
 * level's end when nothing is left to throw. The fixture wires the nodes and steps the scene at
 * sixty frames a second, so frame counts stand for time. The tests start the delivery coroutine
 * themselves, walk the courier forward and read the outcome from the package's parent, the
 * handler's counters and the camera offset, where -19 marks an ended level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/CameraManager.h"
#include "content/DeliveryStreet.h"
#include "content/PrefabRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/LevelCompletionBar.h"
#include "player/PlayerPackageHandler.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The scene the handler reaches into: scripts, a level with the courier and a street, the
// level bar on the overlay and a main camera looking down the board.
struct Fixture {
    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();
    engine::Node* level;
    engine::Node* player;
    engine::Node* container;
    engine::Node* houses = nullptr;
    PlayerPackageHandler* handler;
    LevelCompletionBar* bar;
    CameraManager* camera;

    // Without a street there is no EndLevel node and houses stays null, so Target must not be
    // called then.
    explicit Fixture(bool withStreet = true) {
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        level = scene.CreateNode("Level");
        player = scene.CreateNode("Player", level);
        container = scene.CreateNode("PackageContainer", player);
        container->SetLocalPosition({0, 0.9f, -0.3f});
        handler = player->AddComponent<PlayerPackageHandler>();
        handler->packageContainer = container;
        handler->packagePickupPS = prefabs.Get("packagePickup");
        engine::Node* top = scene.CreateNode("LevelTest", level);
        if (withStreet) {
            engine::Node* end = prefabs.Get("endLevel")->Instantiate(scene, top);
            end->SetName("EndLevel");
            houses = end->FindChild("Houses");
        }

        engine::Node* overlay = scene.CreateNode("OverlayCanvas");
        engine::Node* barNode = scene.CreateNode(
            "LevelCompletionBar",
            scene.CreateNode("GameTopBanner", scene.CreateNode("SafeArea", overlay)));
        // The bar's position is also its place on the screen in pixels, and the burst test
        // measures its distances to this same point (270, 900).
        barNode->SetPosition({270.0f, 900.0f, 0.0f});
        bar = barNode->AddComponent<LevelCompletionBar>();
        overlay->AddComponent<GameMenuManager>();

        engine::Node* cam = scene.CreateNode("Main Camera");
        cam->SetPosition({0, 10, -14});
        cam->SetRotation(engine::math::EulerToQuat({40, 0, 0}));
        cam->AddComponent<engine::Camera>();
        camera = cam->AddComponent<CameraManager>();
        scene.RunFrame(kDt);
    }

    engine::Node* Package(glm::vec3 at) {
        engine::Node* p = scene.CreateNode("Package", top());
        p->SetPosition(at);
        // The package and its mesh start out turned by 33 and 50 degrees so that a pick-up which
        // fails to straighten them shows in the test.
        p->SetRotation(engine::math::YawRotation(33.0f));
        p->AddComponent<engine::BoxCollider>(glm::vec3(0, 0.3f, 0), glm::vec3(0.6f));
        scene.CreateNode("Meshes", p)->SetLocalRotation(engine::math::YawRotation(50.0f));
        return p;
    }
    engine::Node* top() const { return level->FindChild("LevelTest"); }
    engine::Node* Target(int house) const {
        return houses->child(static_cast<std::size_t>(house))->FindChild("ThrowTarget");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
    // Walks the courier along +z at walking speed until his z reaches `z`.
    void WalkTo(float z) {
        // One step is 5/60, about 0.083, so he stops at z or less than one step beyond it. If he
        // is already there, no frame runs at all.
        while (player->position().z < z) {
            player->SetPosition(player->position() + glm::vec3(0, 0, 5.0f * kDt));
            scene.RunFrame(kDt);
        }
    }
};

TEST(PlayerPackageHandler, PickUpsStackOnTheBackAndAdvanceTheBarOncePerPackage) {
    Fixture f;
    std::vector<engine::Node*> packages;
    for (int i = 0; i < 3; ++i) {
        packages.push_back(f.Package({float(i), 0, 2}));
        f.handler->MovePackageToPlayer(packages.back());
        // Three pick-ups take fifteen frames, a quarter of a second, which is shorter than a 0.33
        // s burst, so the first burst cannot have finished when the bar is checked below.
        f.Frames(5);
    }
    EXPECT_EQ(f.handler->packagesHeld, 3);
    for (int i = 0; i < 3; ++i) {
        engine::Node* p = packages[static_cast<std::size_t>(i)];
        EXPECT_EQ(p->parent(), f.container);
        EXPECT_FLOAT_EQ(p->localPosition().y, 0.25f * float(i));
        EXPECT_FLOAT_EQ(p->localPosition().x, 0.0f);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(p->localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
        EXPECT_NEAR(
            std::abs(glm::dot(p->FindChild("Meshes")->localRotation(), glm::quat(1, 0, 0, 0))),
            1.0f, 1e-6f);
        EXPECT_FALSE(p->GetComponent<engine::BoxCollider>()->enabled());
    }
    // The bursts are under way but none has reached the bar yet.
    EXPECT_EQ(f.bar->actualProgress, 0.0f);
    f.Frames(90);
    // Each burst holds a dozen particles, yet each package moves the bar once.
    EXPECT_EQ(f.bar->actualProgress, 30.0f);
    // The displayed progress trails the actual one: here it need only have left zero, and after
    // sixty more frames it must equal 30.
    EXPECT_GT(f.bar->displayProgress, 0.0f);
    for (const auto& c : f.level->children())
        EXPECT_NE(c->name(), "PackagePickup") << "a finished burst is removed";
    f.Frames(60);
    EXPECT_EQ(f.bar->displayProgress, 30.0f);
}

// Whether its burst flies to the bar, cannot fly (no camera) or never starts (no effect), a
// package moves the bar exactly once.
TEST(PlayerPackageHandler, APackageCountsOnceOnTheBarWhateverBecomesOfItsBurst) {
    enum class Burst { flies, noCamera, noEffect };
    for (const Burst b : {Burst::flies, Burst::noCamera, Burst::noEffect}) {
        Fixture f;
        if (b == Burst::noCamera) f.scene.Destroy(f.camera->node());
        if (b == Burst::noEffect) f.handler->packagePickupPS = nullptr;
        // The frame carries out the camera's destruction before the first pick-up.
        f.Frames(1);
        f.handler->MovePackageToPlayer(f.Package({0, 0, 2}));
        f.handler->MovePackageToPlayer(f.Package({1, 0, 2}));
        f.Frames(150);
        // Two packages at ten each make 20; a burst that counted per particle or was never counted
        // would miss it.
        EXPECT_EQ(f.bar->actualProgress, 20.0f) << int(b);
    }
}

TEST(PlayerPackageHandler, TheBurstFliesToTheBarOnTheScreen) {
    Fixture f;
    f.handler->MovePackageToPlayer(f.Package({0, 0, 2}));
    f.Frames(20);  // past the 0.33 s burst
    engine::Node* fx = f.level->FindChild("PackagePickup");
    ASSERT_NE(fx, nullptr);
    auto* ps = fx->GetComponent<engine::ParticleSystem>();
    ASSERT_GT(ps->particleCount(), 0);
    const auto* cam = f.camera->GetComponent<engine::Camera>();
    // Projects the particles to the screen and averages their distance from the bar. It divides by
    // the particle count, hence the check for particles before each call.
    auto meanScreenDistance = [&] {
        float sum = 0.0f;
        for (const engine::Particle& p : ps->particles()) {
            const glm::vec3 s = cam->WorldToScreenPoint(p.position);
            sum += glm::distance(glm::vec2(s), glm::vec2(270.0f, 900.0f));
        }
        return sum / float(ps->particleCount());
    };
    const float early = meanScreenDistance();
    f.Frames(20);
    ASSERT_GT(ps->particleCount(), 0);
    // The particles must have covered more than 40 percent of the remaining way: a mean of 500
    // pixels has to fall below 300.
    EXPECT_LT(meanScreenDistance(), early * 0.6f);
}

TEST(PlayerPackageHandler, TheDeliveryThrowsTheTopOfTheStackIntoEachHouseAndEndsAtTheNext) {
    Fixture f;
    engine::Node* first = f.Package({0, 0, 1});
    engine::Node* second = f.Package({0, 0, 2});
    f.handler->MovePackageToPlayer(first);
    f.handler->MovePackageToPlayer(second);
    f.Frames(90);
    f.handler->packagesDelivered = 7;  // the delivery starts counting afresh
    f.handler->StartRoutine(f.handler->DeliverPackagesCoroutine());
    EXPECT_EQ(f.handler->packagesDelivered, 0);

    // A house comes into reach when the courier is 3 short of its target. Walking to 0.1 before
    // that point overshoots by less than 0.084, so he is still out of reach there and both
    // packages must be on his back.
    const float reach0 = f.Target(0)->position().z - 3.0f;
    f.WalkTo(reach0 - 0.1f);
    EXPECT_EQ(f.handler->packagesHeld, 2);
    f.WalkTo(reach0);
    f.Frames(1);
    EXPECT_EQ(f.handler->packagesDelivered, 1);
    EXPECT_EQ(f.handler->packagesHeld, 1);
    // The last picked up goes first.
    EXPECT_EQ(second->parent(), f.Target(0));
    EXPECT_EQ(first->parent(), f.container);

    f.WalkTo(f.Target(1)->position().z - 3.0f);
    f.Frames(1);
    EXPECT_EQ(f.handler->packagesDelivered, 2);
    EXPECT_EQ(first->parent(), f.Target(1));
    // An offset still at zero shows that the level goes on although the stack is empty; it ends
    // when he reaches the next house.
    EXPECT_FLOAT_EQ(f.camera->camOffset.z, 0.0f);

    f.WalkTo(f.Target(2)->position().z - 3.0f);
    f.Frames(1);
    EXPECT_EQ(f.handler->packagesDelivered, 2);
    EXPECT_EQ(f.handler->packagesHeld, 0);
    f.Frames(125);
    EXPECT_FLOAT_EQ(f.camera->camOffset.z, -19.0f);

    // Both landed on their doorsteps, turned a quarter about the vertical.
    for (auto [package, house] : {std::pair{second, 0}, std::pair{first, 1}}) {
        const glm::vec3 t = f.Target(house)->position();
        EXPECT_NEAR(glm::distance(package->position(), glm::vec3(t.x, 0.3f, t.z)), 0.0f, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(package->localRotation(), engine::math::YawRotation(90.0f))),
                    1.0f, 1e-5f);
    }
}

TEST(PlayerPackageHandler, AThrowArcsOverTheStreetPulsesTheHouseAndShowersCoins) {
    Fixture f;
    engine::Node* package = f.Package({0, 0, 1});
    f.handler->MovePackageToPlayer(package);
    f.Frames(90);
    f.player->SetPosition({0, 0, f.Target(0)->position().z - 3.0f});
    f.handler->StartRoutine(f.handler->DeliverPackagesCoroutine());
    const glm::vec3 start = f.container->position();
    float highest = start.y;
    engine::Node* house = f.houses->child(0);
    auto* animator = house->GetComponent<engine::Animator>();
    auto* coins = house->FindChild("CoinExplosion")->GetComponent<engine::ParticleSystem>();
    int frames = 0;
    // The Pulse flag marks the landing. The cap of 120 frames, two seconds, turns a throw that
    // never lands into a failed assertion instead of an endless loop.
    while (!animator->GetBool("Pulse") && frames < 120) {
        f.Frames(1);
        highest = std::max(highest, package->position().y);
        ++frames;
    }
    ASSERT_TRUE(animator->GetBool("Pulse"));
    EXPECT_GT(highest, start.y + 0.3f) << "the package flies in an arc";
    // The coins come later than the pulse: not yet when the flag is first seen, but playing 21
    // frames, or 0.35 s, on.
    EXPECT_FALSE(coins->isPlaying());
    f.Frames(1);
    EXPECT_EQ(animator->currentState(), "Pulse");
    f.Frames(20);  // 0.33 s later
    EXPECT_FALSE(animator->GetBool("Pulse"));
    EXPECT_TRUE(coins->isPlaying());
}

TEST(PlayerPackageHandler, WithNothingToDeliverTheLevelEndsAtTheFirstHouse) {
    Fixture f;
    f.handler->StartRoutine(f.handler->DeliverPackagesCoroutine());
    // He stops less than one step past 3.1 short, so he is still more than 3 away and out of
    // reach.
    f.WalkTo(f.Target(0)->position().z - 3.1f);
    f.Frames(10);  // a pause shorter than a stop
    EXPECT_FLOAT_EQ(f.camera->camOffset.z, 0.0f);
    f.WalkTo(f.Target(0)->position().z - 3.0f);
    f.Frames(130);
    EXPECT_EQ(f.handler->packagesDelivered, 0);
    EXPECT_FLOAT_EQ(f.camera->camOffset.z, -19.0f);
}

// A delivery that cannot finish ends the level instead of leaving the courier stranded: a
// level without a street, a street with too few houses, a courier who stops short of a house.
TEST(PlayerPackageHandler, ADeliveryThatCannotFinishEndsTheLevel) {
    enum class Fault { noStreet, oneHouse, stopsShort };
    struct Case {
        Fault fault;
        const char* log;
        int delivered;
    };
    for (const Case c :
         {Case{Fault::noStreet, "no house 0", 0}, Case{Fault::oneHouse, "no house 1", 1},
          Case{Fault::stopsShort, "stopped short of house 0", 0}}) {
        Fixture f(c.fault != Fault::noStreet);
        if (c.fault == Fault::oneHouse) {
            // Detaching child 1 moves the later houses down by one, so the same index is removed
            // until house 0 is left.
            while (f.houses->childCount() > 1)
                f.houses->child(1)->SetParent(nullptr);
        }
        f.handler->MovePackageToPlayer(f.Package({0, 0, 1}));
        f.handler->MovePackageToPlayer(f.Package({0, 0, 2}));
        // The capture opens before the coroutine starts so that messages from its first step are
        // caught too.
        engine::Debug::Capture log;
        f.handler->StartRoutine(f.handler->DeliverPackagesCoroutine());
        if (c.fault == Fault::stopsShort) {
            f.WalkTo(f.Target(0)->position().z - 3.5f);
            f.Frames(20);  // a third of a second standing: he may still be on his way
            EXPECT_FALSE(log.Contains("the level ends")) << c.log;
        } else {
            // The walk passes house 0 on the way, so the one-house case delivers one package
            // before it looks for house 1.
            f.WalkTo(40.0f);
        }
        // Long enough, at 2.5 s, for a standing courier to count as stopped and for the camera to
        // reach its final offset.
        f.Frames(150);
        EXPECT_TRUE(log.Contains(c.log)) << c.log;
        EXPECT_TRUE(log.Contains("the level ends")) << c.log;
        EXPECT_EQ(f.handler->packagesDelivered, c.delivered) << c.log;
        EXPECT_FLOAT_EQ(f.camera->camOffset.z, -19.0f) << c.log;
    }
}

TEST(PlayerPackageHandler, TheStackSwaysWithLagWithinItsLimitsAndKeepsItsTurn) {
    struct Case {
        glm::vec3 refEuler;
        glm::vec3 settled;  // xRot, yRot, zRot once settled
    };
    const Case cases[] = {
        {{60, 0, 0}, {10, -90, 0}},    // a climb: the tilt stops at the limit
        {{-30, 0, 0}, {-10, -90, 0}},  // a dive
        {{5, 0, -4}, {5, -90, -4}},    // within the limits
        {{0, 90, 0}, {0, -90, 0}},     // a turn never turns the stack
    };
    for (const Case& c : cases) {
        Fixture f(false);
        // Limits in degrees for x and z: a reference pitch of 60 settles at 10 and -30 at -10,
        // while 5 and -4 pass unchanged.
        f.handler->rotClamp = {10.0f, 0.0f, 10.0f};
        engine::Node* ref = f.scene.CreateNode("Ref", f.player);
        f.handler->rotationRef = ref;
        ref->SetEulerAngles(c.refEuler);
        std::vector<float> xs;
        // One second of frames lets the sway settle; yRot is checked in each of them because it
        // must not move even on the way.
        for (int i = 0; i < 60; ++i) {
            f.Frames(1);
            xs.push_back(f.handler->xRot);
            EXPECT_FLOAT_EQ(f.handler->yRot, -90.0f);
        }
        // With lag: the first frame has not caught up yet.
        if (c.settled.x != 0.0f) {
            EXPECT_LT(std::abs(xs.front()), std::abs(c.settled.x));
        }
        EXPECT_NEAR(f.handler->xRot, c.settled.x, 1e-3f);
        EXPECT_NEAR(f.handler->zRot, c.settled.z, 1e-3f);
        const glm::quat expected = engine::math::EulerToQuat(c.settled);
        EXPECT_NEAR(std::abs(glm::dot(f.container->localRotation(), expected)), 1.0f, 1e-5f);
    }
}

TEST(PlayerPackageHandler, AResetEmptiesTheStack) {
    Fixture f;
    engine::Node* p = f.Package({0, 0, 1});
    f.handler->MovePackageToPlayer(p);
    f.handler->packagesDelivered = 2;
    // The handle turns false once its node is destroyed, which the plain pointer could not show.
    // The destruction takes effect in the frame that follows the reset.
    engine::Handle<engine::Node> held = p;
    f.handler->ResetPackageHandler();
    EXPECT_EQ(f.handler->packagesHeld, 0);
    EXPECT_EQ(f.handler->packagesDelivered, 0);
    f.Frames(1);
    EXPECT_FALSE(held);
    EXPECT_EQ(f.container->childCount(), 0u);
}

}  // namespace

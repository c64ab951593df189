/*
 * Checks the planks a BridgeLayer puts down as a courier rides along a path. PlacePlank takes the
 * distance travelled, and lays or just counts each plank k below distance / 1.7 + 0.5, centring it
 * at 1.7 × (k + 0.5). ResetBridgeLayer has to come before each ride: it clears the plank count and
 * the last jitter but keeps the colour counter. A straight path makes the expected positions easy
 * to work out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/InteractiveColors.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/path/PathCreator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "objects/InteractiveColorsHelper.h"
#include "player/BridgeLayer.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A straight coaster along +z and a courier whose BridgeLayer lays planks from small
// templates: the plank's first child carries a renderer with one shared material.
struct Ride {
    Scene scene;
    Node* piece = nullptr;
    PathCreator* path = nullptr;
    BridgeLayer* layer = nullptr;
    MaterialRef plankMaterial = std::make_shared<Material>("Toon", "plank");

    explicit Ride(float length) {
        // A fixed seed gives the same height jitter on each run.
        Random::InitState(7);
        piece = scene.CreateNode("Coaster");
        path = piece->AddComponent<PathCreator>(BezierPath::Smooth({{0, 0, 0}, {0, 0, length}}));
        Node* player = scene.CreateNode("Player");
        layer = player->AddComponent<BridgeLayer>();
        // A simple capture cannot name a member, so this local lets the builder hold its own
        // reference to the material instead of the Ride.
        MaterialRef shared = plankMaterial;
        layer->bridgePlank = MakeTemplate("Plank", [shared](Node& root) {
            Node* mesh = root.scene()->CreateNode("Mesh", &root);
            mesh->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
        });
        layer->plankPSPrefab = MakeTemplate("Sparks", [](Node& root) {
            // Kept from starting by itself, so that a playing effect shows the layer has started
            // it.
            root.AddComponent<ParticleSystem>()->main.playOnAwake = false;
        });
    }
    // Planks in the order they were laid.
    std::vector<Node*> Planks() const {
        std::vector<Node*> out;
        for (const auto& c : piece->children())
            if (!c->pendingDestroy()) out.push_back(c.get());
        return out;
    }
    // Rides the whole path in steps of `step`, as the ride routine does, then closes it.
    void RideThrough(float step) {
        layer->ResetBridgeLayer();
        const float length = path->path().length();
        for (float t = 0.0f; t < length; t += step)
            layer->PlacePlank(t, *path);
        // The added-up steps need not land on the full length, so the last call passes it exactly.
        layer->PlacePlank(length, *path);
    }
};

}  // namespace

TEST(BridgeLayer, FirstPlankIsSkippedAndTheNextComesAPlankWidthEarly) {
    Ride ride(12.0f);
    ride.layer->ResetBridgeLayer();
    ride.layer->PlacePlank(0.0f, *ride.path);
    EXPECT_EQ(ride.layer->planksPlaced, 1);  // plank 0 counted ...
    EXPECT_TRUE(ride.Planks().empty());      // ... but not laid: the courier is on the tile

    ride.layer->PlacePlank(0.5f, *ride.path);
    // 0.84 / 1.7 + 0.5 = 0.994 is still below 1, so plank 1 has to wait; 0.86 gives 1.006 and
    // brings it in.
    ride.layer->PlacePlank(0.84f, *ride.path);
    EXPECT_EQ(ride.layer->planksPlaced, 1);
    EXPECT_TRUE(ride.Planks().empty());

    ride.layer->PlacePlank(0.86f, *ride.path);  // past 0.85: plank 1 is due
    EXPECT_EQ(ride.layer->planksPlaced, 2);
    ASSERT_EQ(ride.Planks().size(), 1u);
    Node* plank = ride.Planks()[0];
    // Centred at 1.7 × 1.5 = 2.55, give or take the jitter along its up.
    EXPECT_NEAR(plank->position().z, 2.55f, 1e-4f);
    EXPECT_NEAR(plank->position().x, 0.0f, 1e-5f);
    // The jitter is a whole number from 1 to 5, up or down, divided by 500: 0.002 to 0.01.
    EXPECT_GE(std::abs(plank->position().y), 0.002f - 1e-6f);
    EXPECT_LE(std::abs(plank->position().y), 0.01f + 1e-6f);
    EXPECT_EQ(plank->parent(), ride.piece);
}

TEST(BridgeLayer, PlanksFallingDueNearTheEndAreCountedButNotLaid) {
    // Length 9.6: plank 6 (due once the courier passes 9.35) falls in the last 0.5, and the
    // closing call at the full length lays nothing either.
    Ride ride(9.6f);
    ride.RideThrough(0.08f);
    // Planks 0 to 6 are counted. Plank 6 falls due at 5.5 × 1.7 = 9.35, beyond 9.6 - 0.5 = 9.1,
    // while plank 5 was due at 7.65 and is laid.
    EXPECT_EQ(ride.layer->planksPlaced, 7);
    ASSERT_EQ(ride.Planks().size(), 5u);  // planks 1 to 5
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(ride.Planks()[i]->position().z, 1.7f * (static_cast<float>(i) + 1.5f), 1e-4f);

    // A call that jumps far ahead lays every plank that is due at once.
    Ride jump(12.0f);
    jump.layer->ResetBridgeLayer();
    jump.layer->PlacePlank(5.0f, *jump.path);
    EXPECT_EQ(jump.layer->planksPlaced, 4);  // k < 5 / 1.7 + 0.5 = 3.44
    // Plank 0 is among these four. Whether a plank is skipped depends on the distance passed in,
    // not on its index.
    EXPECT_EQ(jump.Planks().size(), 4u);
}

TEST(BridgeLayer, ColourCycleCarriesOverRidesAndWritesOnlyTheInstance) {
    Ride ride(9.6f);
    // Starting in the middle of the cycle shows that a reset does not take it back to 0.
    ride.layer->plankCounter = 3;
    ride.RideThrough(0.1f);
    ride.RideThrough(0.1f);  // a second ride goes on with the colours where the first stopped
    const auto planks = ride.Planks();
    ASSERT_EQ(planks.size(), 10u);
    for (std::size_t i = 0; i < planks.size(); ++i) {
        auto* r = planks[i]->child(0)->GetComponent<MeshRenderer>();
        const MaterialRef& m = r->sharedMaterials()[0];
        ASSERT_NE(m, ride.plankMaterial) << "plank " << i << " wrote the template's material";
        // The colours run 3, 4, 0, 1, 2 and then over again, and the column is the counter times
        // 0.125.
        const int counter = static_cast<int>((3 + i) % 5);
        EXPECT_EQ(m->GetVector("_uvOffset"),
                  glm::vec4(static_cast<float>(counter) * 0.125f, 0, 0, 0));
        EXPECT_FLOAT_EQ(m->GetFloat("_RampOffset"), 0.2f);
    }
    // The counter moves on with planks that are laid: 10 of them lead back to 3, whereas the 14
    // counted over both rides would lead to 2.
    EXPECT_EQ(ride.layer->plankCounter, (3 + 10) % 5);
    EXPECT_FALSE(ride.plankMaterial->HasProperty("_uvOffset"));
    EXPECT_FALSE(ride.plankMaterial->HasProperty("_RampOffset"));

    ride.layer->lastRandomInt = 4;
    ride.layer->ResetBridgeLayer();
    EXPECT_EQ(ride.layer->planksPlaced, 0);
    EXPECT_EQ(ride.layer->lastRandomInt, 0);
    EXPECT_EQ(ride.layer->plankCounter, 3);
}

TEST(BridgeLayer, HeightJitterIsNeverZeroAndNeverRepeats) {
    Ride ride(200.0f);
    ride.RideThrough(0.25f);
    const auto planks = ride.Planks();
    ASSERT_GT(planks.size(), 100u);
    const VertexPath& vp = ride.path->path();
    int previous = 0;
    std::vector<int> seen(11, 0);
    for (std::size_t i = 0; i < planks.size(); ++i) {
        // Index 0 in the list is plank 1, since plank 0 was never laid, hence i + 1.5.
        const float centre = 1.7f * (static_cast<float>(i) + 1.5f);
        const glm::vec3 offset = planks[i]->position() - vp.PointAtDistance(centre);
        // Splits the offset from the path into its part along the plank's up and the rest. The
        // rest must vanish, and the part along up times 500 gives back the whole number that was
        // drawn.
        const float along = glm::dot(offset, planks[i]->up());
        EXPECT_LT(glm::length(offset - planks[i]->up() * along), 1e-4f);
        const int r = static_cast<int>(std::lround(along * 500.0f));
        EXPECT_NEAR(along * 500.0f, static_cast<float>(r), 1e-2f);
        EXPECT_GE(r, -5);
        EXPECT_LE(r, 5);
        EXPECT_NE(r, 0);
        EXPECT_NE(r, previous) << "plank " << i;
        // Adding 5 maps -5..5 to 0..10; slot 5 belongs to zero and must stay empty.
        ++seen[static_cast<std::size_t>(r + 5)];
        previous = r;
    }
    EXPECT_EQ(ride.layer->lastRandomInt, previous);
    // With over 100 planks from the fixed seed, each of the ten allowed values has to turn up.
    for (int r = -5; r <= 5; ++r)
        if (r != 0) {
            EXPECT_GT(seen[static_cast<std::size_t>(r + 5)], 0) << r;
        }
}

TEST(BridgeLayer, SparksShowThePlanksColourAndGoAfterASecond) {
    Ride ride(12.0f);
    // Counter 2 is red, and the one plank laid below takes it.
    ride.layer->plankCounter = 2;
    ride.layer->ResetBridgeLayer();
    ride.layer->PlacePlank(0.0f, *ride.path);
    ride.layer->PlacePlank(1.0f, *ride.path);
    ASSERT_EQ(ride.Planks().size(), 1u);
    Node* plank = ride.Planks()[0];
    // Child 0 is the plank's mesh; the sparks are added after it.
    ASSERT_EQ(plank->childCount(), 2u);
    Node* sparksNode = plank->child(1);
    auto* sparks = sparksNode->GetComponent<ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_EQ(sparks->main.startColor.Evaluate(0.0f),
              InteractiveColorsHelper::GetColorByInteractiveColor(InteractiveColors::red));
    // Just above the largest jitter of 0.01, so the sparks may sit on the plank or on the path
    // beneath it.
    EXPECT_LT(glm::length(sparksNode->position() - plank->position()), 0.011f);

    // The handle reads null once the node is destroyed, where the raw pointer would dangle.
    Handle<Node> gone(sparksNode);
    // 55 frames are 0.92 s and the ten after them make 1.08 s, one on each side of the second.
    for (int frame = 0; frame < 55; ++frame)
        ride.scene.RunFrame(kDt);
    EXPECT_NE(gone.get(), nullptr);  // still there just before the second is up
    for (int frame = 0; frame < 10; ++frame)
        ride.scene.RunFrame(kDt);
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(ride.Planks().size(), 1u);  // the plank stays

    // An index outside the five colours shows transparent black.
    Node* other = ride.scene.CreateNode("Other");
    auto* effect = other->AddComponent<ParticleSystem>();
    effect->main.playOnAwake = false;
    // The routine runs up to its first wait inside StartRoutine, so the colour and the playing
    // state can be read without a frame.
    ride.layer->StartRoutine(ride.layer->PlayPlankParticles(effect, 7));
    EXPECT_EQ(effect->main.startColor.Evaluate(0.0f), glm::vec4(0.0f));
    EXPECT_TRUE(effect->isPlaying());
}

TEST(BridgeLayer, BadSettingsLayNothingAndNeverHang) {
    Ride ride(12.0f);
    // A width of zero would make the number of planks due infinite; the call has to return without
    // counting any.
    ride.layer->plankWidth = 0.0f;
    ride.layer->PlacePlank(5.0f, *ride.path);
    EXPECT_EQ(ride.layer->planksPlaced, 0);
    ride.layer->plankWidth = 1.7f;
    // Distances that are not finite are turned away in the same way and leave the count at 0.
    ride.layer->PlacePlank(std::nanf(""), *ride.path);
    ride.layer->PlacePlank(INFINITY, *ride.path);
    EXPECT_EQ(ride.layer->planksPlaced, 0);

    ride.layer->bridgePlank = nullptr;
    Debug::Capture log;
    ride.layer->PlacePlank(5.0f, *ride.path);
    ride.layer->PlacePlank(8.0f, *ride.path);
    // 8 / 1.7 + 0.5 = 5.2, so planks 0 to 5 are counted; the first call had already taken four of
    // them.
    EXPECT_EQ(ride.layer->planksPlaced, 6);  // still counted: k < 8 / 1.7 + 0.5
    EXPECT_TRUE(ride.Planks().empty());
    // The missing template is reported once, not for each plank or each call.
    EXPECT_EQ(log.Count("no plank template"), 1u);
}

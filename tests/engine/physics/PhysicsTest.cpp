/*
 * Casts segments against box colliders in a scene and checks the layer names and masks that filter
 * them. A fixture holds the scene, places unit boxes on a chosen layer and casts with a mask that
 * defaults to the Interactive layer; the tests then compare the hit's collider, node, distance,
 * point and normal. Changes to enabling, activity and position must show in the next cast without
 * a frame being run, while the destruction test runs a frame before it counts colliders again.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own scene and no
// colliders left over from another.
class LinecastTest : public ::testing::Test {
  protected:
    // A unit box on the Interactive layer at p.
    BoxCollider* Box(const char* name, glm::vec3 p, int layer = Layers::kInteractive) {
        Node* n = scene.CreateNode(name);
        n->SetLayer(layer);
        n->SetPosition(p);
        // With no arguments the box is one unit wide and centred on the node, so it reaches 0.5
        // each way: placed at z = 2 it spans 1.5 to 2.5.
        return n->AddComponent<BoxCollider>();
    }

    std::optional<RaycastHit> Cast(glm::vec3 from, glm::vec3 to,
                                   LayerMask mask = Layers::GetMask({"Interactive"})) {
        return Physics::Linecast(scene, from, to, mask);
    }

    Scene scene;
};

}  // namespace

TEST(Layers, NamesAndMasks) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Interactive"), Layers::kInteractive);
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(Layers::kInteractive), "Interactive");
    EXPECT_EQ(Layers::LayerToName(40), "");
    EXPECT_EQ(Layers::GetMask({"Default", "Interactive"}), (1u << 0) | (1u << 8));
    EXPECT_EQ(Layers::MaskOf(31), 1u << 31);
    // Shifting a 32-bit value by 32 or by a negative count is undefined in C++, so an index
    // outside 0 to 31 has to give an empty mask instead.
    EXPECT_EQ(Layers::MaskOf(32), 0u);
    EXPECT_EQ(Layers::MaskOf(-1), 0u);

    Layers::SetLayerName(20, "Scenery");
    EXPECT_EQ(Layers::NameToLayer("Scenery"), 20);
    // Layer names are shared beyond this test, so the name is taken away again; an empty name must
    // also stop the lookup from finding the layer.
    Layers::SetLayerName(20, "");
    EXPECT_EQ(Layers::NameToLayer("Scenery"), -1);

    Debug::Capture capture;
    // An unknown name adds no bit and is logged, while the known name beside it still counts.
    EXPECT_EQ(Layers::GetMask({"Interactive", "Nope"}), 1u << 8);
    EXPECT_TRUE(capture.Contains("Nope"));
}

TEST_F(LinecastTest, ReturnsTheFirstHitAlongTheSegment) {
    // The farther box is created first, so a cast that returned colliders in creation order would
    // fail.
    Box("Far", {0, 0, 5});
    BoxCollider* near = Box("Near", {0, 0, 2});
    const auto hit = Cast({0, 0, -1}, {0, 0, 10});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    EXPECT_EQ(hit->node, near->node());
    // The near face lies at z = 2 − 0.5 = 1.5, which is 2.5 from the start at −1. The normal
    // points back against the cast.
    EXPECT_NEAR(hit->distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-5f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);
    // Cast backwards: the other box comes first.
    const auto back = Cast({0, 0, 10}, {0, 0, -1});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->node->name(), "Far");
    EXPECT_NEAR(back->normal.z, 1.0f, 1e-5f);
}

TEST_F(LinecastTest, MissesWhenTheSegmentStopsShortOrPassesBy) {
    Box("A", {0, 0, 2});
    EXPECT_FALSE(Cast({0, 0, -1}, {0, 0, 1.4f}));     // stops short of the face at 1.5
    EXPECT_TRUE(Cast({0, 0, -1}, {0, 0, 1.6f}));      // ends inside: still a hit
    EXPECT_FALSE(Cast({0.6f, 0, -1}, {0.6f, 0, 5}));  // passes beside it
    EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 0}));         // no length
    // Diagonal through the corner region that a per-axis test would wrongly accept.
    EXPECT_FALSE(Cast({-2, 0, 1.1f}, {1, 0, 4.1f}));
    // Here z = x + 2.9, so the segment meets the face x = −0.5 at z = 2.4, within the box's 1.5 to
    // 2.5. The cast above follows z = x + 3.1 and passes that face at 2.6, just beyond the corner.
    EXPECT_TRUE(Cast({-2, 0, 0.9f}, {1, 0, 3.9f}));
}

TEST_F(LinecastTest, LayerMaskSelectsColliders) {
    Box("Plain", {0, 0, 1}, Layers::kDefault);
    BoxCollider* interactive = Box("Interactive", {0, 0, 3});
    // The nearer box is on another layer, so it must neither be reported nor block the one behind
    // it.
    const auto hit = Cast({0, 0, -1}, {0, 0, 10});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, interactive);
    const auto any = Cast({0, 0, -1}, {0, 0, 10}, Layers::kAll);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->node->name(), "Plain");
    EXPECT_FALSE(Cast({0, 0, -1}, {0, 0, 10}, Layers::GetMask({"UI"})));
}

TEST_F(LinecastTest, ASegmentStartingInsideSkipsThatColliderOnly) {
    Box("Standing", {0, 0, 0});
    BoxCollider* next = Box("Next", {0, 0, 3});
    const auto hit = Cast({0, 0, 0}, {0, 0, 10});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, next);
    // The segment leaves the first box at 0.5 and ends short of the next one's face at 2.5, so the
    // only thing it could report is that exit.
    EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}));  // walking off the box it stands in
    // Starting exactly on the face counts as inside.
    EXPECT_FALSE(Cast({0, 0, 0.5f}, {0, 0, 1}));
}

TEST_F(LinecastTest, TriggersAreHit) {
    BoxCollider* t = Box("Trigger", {0, 0, 2});
    t->isTrigger = true;
    const auto hit = Cast({0, 0, 0}, {0, 0, 5});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, t);
}

TEST_F(LinecastTest, DisabledInactiveAndDyingCollidersAreNeverHit) {
    BoxCollider* disabled = Box("Disabled", {0, 0, 1});
    BoxCollider* inactive = Box("Inactive", {0, 0, 2});
    BoxCollider* dying = Box("Dying", {0, 0, 3});
    Node* parent = scene.CreateNode("Parent");
    Node* child = scene.CreateNode("UnderInactiveParent", parent);
    child->SetLayer(Layers::kInteractive);
    child->SetPosition({0, 0, 4});
    // This collider and its own node stay switched on; only the parent is inactive, which must be
    // enough to hide it.
    child->AddComponent<BoxCollider>();
    BoxCollider* last = Box("Last", {0, 0, 5});

    disabled->SetEnabled(false);
    inactive->node()->SetActive(false);
    // No frame runs between this call and the cast, so a collider must stop being hit as soon as
    // its node is marked for destruction.
    scene.Destroy(dying->node());
    parent->SetActive(false);
    auto hit = Cast({0, 0, -1}, {0, 0, 10});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, last);

    disabled->SetEnabled(true);
    inactive->node()->SetActive(true);
    hit = Cast({0, 0, -1}, {0, 0, 10});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, disabled);
}

TEST_F(LinecastTest, CollidersLeaveTheRegistryWhenDestroyed) {
    Box("A", {0, 0, 2});
    BoxCollider* b = Box("B", {0, 0, 4});
    EXPECT_EQ(Physics::ColliderCount(scene), 2u);
    scene.Destroy(b);  // the component only
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(Physics::ColliderCount(scene), 1u);
    scene.Destroy(scene.FindRoot("A"));
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(Physics::ColliderCount(scene), 0u);
    // Casting on all layers rules out the mask as the reason for the miss.
    EXPECT_FALSE(Cast({0, 0, -1}, {0, 0, 10}, Layers::kAll));
}

TEST_F(LinecastTest, ColliderCreatedOnAnInactiveNodeJoinsWhenItWakes) {
    Node* n = scene.CreateNode("Late");
    // The node sleeps before the component is added, so the collider cannot have joined while
    // awake; waking the node must be what adds it.
    n->SetActive(false);
    n->SetLayer(Layers::kInteractive);
    n->SetPosition({0, 0, 2});
    n->AddComponent<BoxCollider>();
    EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 5}));
    n->SetActive(true);
    EXPECT_TRUE(Cast({0, 0, 0}, {0, 0, 5}));
}

TEST_F(LinecastTest, RotatedAndScaledBoxes) {
    // A 1 x 1 x 4 box turned 90 degrees about y lies along x, from x = −2 to 2.
    Node* n = scene.CreateNode("Long");
    n->SetLayer(Layers::kInteractive);
    n->SetPosition({0, 0, 3});
    n->SetRotation(math::EulerToQuat({0, 90, 0}));
    n->AddComponent<BoxCollider>(glm::vec3(0), glm::vec3(1, 1, 4));
    // Ignoring the turn would leave the box only 0.5 wide on either side of x = 0, and this cast
    // at 1.8 would miss.
    auto hit = Cast({1.8f, 0, 0}, {1.8f, 0, 6});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 2.5f, 1e-5f);
    EXPECT_FALSE(Cast({2.2f, 0, 0}, {2.2f, 0, 6}));

    // Non-uniform scale and an offset centre: local box [0.5, 1.5] x [-0.5, 0.5] x [-0.5, 0.5]
    // scaled by (2, 1, 3) on a node at (10, 0, 0) covers x in [11, 13], z in [-1.5, 1.5].
    Node* s = scene.CreateNode("Scaled");
    s->SetLayer(Layers::kInteractive);
    s->SetPosition({10, 0, 0});
    s->SetLocalScale({2, 1, 3});
    s->AddComponent<BoxCollider>(glm::vec3(1, 0, 0), glm::vec3(1));
    hit = Cast({12, 0, -5}, {12, 0, 5});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, s);
    EXPECT_NEAR(hit->point.z, -1.5f, 1e-5f);
    // Distance is in world units: from −5 to −1.5 is 3.5. Measured in the box's own space, with z
    // scaled by 3, it would come out near 1.17.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-5f);
    EXPECT_FALSE(Cast({10.8f, 0, -5}, {10.8f, 0, 5}));
    hit = Cast({20, 0, 1.4f}, {0, 0, 1.4f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 13.0f, 1e-5f);
    EXPECT_NEAR(hit->normal.x, 1.0f, 1e-5f);

    // A turned box under a non-uniformly scaled parent is sheared: the unit square turned 45
    // degrees, then stretched 2x along x, is a diamond reaching sqrt(2) along x and
    // sqrt(2) / 2 along z.
    Node* parent = scene.CreateNode("Stretched");
    parent->SetPosition({0, 0, 20});
    parent->SetLocalScale({2, 1, 1});
    Node* child = scene.CreateNode("Diamond", parent);
    child->SetLayer(Layers::kInteractive);
    child->SetLocalRotation(math::EulerToQuat({0, 45, 0}));
    child->AddComponent<BoxCollider>();
    hit = Cast({0, 0, 15}, {0, 0, 25});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, child);
    EXPECT_NEAR(hit->point.z, 20.0f - std::sqrt(0.5f), 1e-4f);
    // The order of turn and stretch matters: stretching the box first and then turning it would
    // reach only (1 + 0.5) · 0.707 ≈ 1.06 along x, and this cast at 1.3 would miss.
    EXPECT_TRUE(Cast({1.3f, 0, 15}, {1.3f, 0, 25}));
    EXPECT_FALSE(Cast({1.5f, 0, 15}, {1.5f, 0, 25}));
    hit = Cast({-5, 0, 20}, {5, 0, 20});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, -std::sqrt(2.0f), 1e-4f);
}

TEST_F(LinecastTest, NodeScaledToZeroIsNeverHit) {
    BoxCollider* flat = Box("Flat", {0, 0, 2});
    // A zero scale leaves the node's transform without an inverse, so the box has no usable local
    // space. The cast runs within the flattened plane and must still miss.
    flat->node()->SetLocalScale({1, 0, 1});
    EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 5}));
}

TEST(Linecast, ScenesKeepTheirOwnColliders) {
    Scene a;
    Scene b;
    Node* n = a.CreateNode("InA");
    n->SetPosition({0, 0, 2});
    n->AddComponent<BoxCollider>();
    // No mask is passed and the node's layer is never set, so the default mask has to include the
    // layer a new node starts on.
    EXPECT_TRUE(Physics::Linecast(a, {0, 0, 0}, {0, 0, 5}));
    EXPECT_FALSE(Physics::Linecast(b, {0, 0, 0}, {0, 0, 5}));
}

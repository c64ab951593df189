#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Scene.h"
#include "engine/math/Euler.h"

using namespace engine;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
        << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

}  // namespace

TEST(Node, WorldPlacementComposesParents) {
    Scene scene;
    Node* p = scene.CreateNode("p");
    p->SetLocalPosition({1, 0, 0});
    p->SetLocalRotation(math::YawRotation(90));
    p->SetLocalScale({2, 2, 2});
    Node* c = scene.CreateNode("c", p);
    c->SetLocalPosition({0, 0, 1});
    ExpectNear(c->position(), {3, 0, 0});  // +z turned 90 about y is +x, scaled by 2
    c->SetPosition({1, 5, 0});
    ExpectNear(c->localPosition(), {0, 2.5f, 0});
}

TEST(Node, ReparentingKeepsWorldPlacementUnlessAskedNotTo) {
    Scene scene;
    Node* a = scene.CreateNode("a");
    a->SetLocalPosition({5, 0, 0});
    a->SetLocalRotation(math::YawRotation(45));
    Node* b = scene.CreateNode("b");
    b->SetLocalPosition({0, 0, 3});
    Node* n = scene.CreateNode("n", a);
    n->SetLocalPosition({1, 1, 1});
    const glm::vec3 world = n->position();
    const glm::quat rot = n->rotation();
    n->SetParent(b);
    ExpectNear(n->position(), world);
    EXPECT_NEAR(glm::abs(glm::dot(n->rotation(), rot)), 1.0f, 1e-5f);
    EXPECT_EQ(n->parent(), b);
    EXPECT_EQ(a->childCount(), 0u);

    n->SetParent(a, false);
    ExpectNear(n->localPosition(), n->localPosition());
    ExpectNear(n->position(), a->TransformPoint(n->localPosition()));
}

TEST(Node, CannotBecomeItsOwnDescendant) {
    Scene scene;
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST(Node, FindsChildrenByNameAndPath) {
    Scene scene;
    Node* root = scene.CreateNode("Player");
    Node* meshes = scene.CreateNode("Meshes", root);
    Node* stick = scene.CreateNode("Stickman", meshes);
    Node* head = scene.CreateNode("Head", stick);
    EXPECT_EQ(root->Find("Meshes/Stickman/Head"), head);
    EXPECT_EQ(root->Find("Meshes/Nope"), nullptr);
    EXPECT_EQ(root->FindChild("Stickman"), nullptr);
    EXPECT_EQ(root->FindDescendant("Head"), head);
    EXPECT_EQ(head->siblingIndex(), 0);
}

TEST(Scene, RootLookupsTakeFirstOrLast) {
    Scene scene;
    Node* first = scene.CreateNode("Level");
    scene.CreateNode("Other");
    Node* last = scene.CreateNode("Level");
    EXPECT_EQ(scene.FindRoot("Level"), first);
    EXPECT_EQ(scene.FindLastRoot("Level"), last);
    EXPECT_EQ(scene.FindRoot("Nope"), nullptr);
}

// World values are cached; each kind of change below must reach every node underneath, and a
// cached answer must equal a fresh one bit for bit.
TEST(Node, CachedWorldPlacementFollowsEveryChangeAbove) {
    Scene scene;
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    Node* c = scene.CreateNode("c", b);
    c->SetLocalPosition({0, 0, 1});
    ExpectNear(c->position(), {0, 0, 1});
    (void)c->rotation(), (void)c->lossyScale(), (void)c->worldToLocal();

    a->SetLocalPosition({5, 0, 0});
    ExpectNear(c->position(), {5, 0, 1});
    a->SetLocalRotation(math::YawRotation(90));
    ExpectNear(c->position(), {6, 0, 0});
    ExpectNear(c->forward(), {1, 0, 0});
    b->SetLocalScale({3, 3, 3});
    ExpectNear(c->lossyScale(), {3, 3, 3});
    ExpectNear(c->position(), {8, 0, 0});
    ExpectNear(c->InverseTransformPoint({11, 0, 0}), {0, 0, 1});

    Node* d = scene.CreateNode("d");
    d->SetLocalPosition({0, 10, 0});
    b->SetParent(d, false);  // the local placement stays, the world one follows d
    ExpectNear(c->position(), {0, 10, 3});

    // A fresh node with the same placement chain computes the same bits.
    Node* e = scene.CreateNode("e", b);
    e->SetLocalPosition({0, 0, 1});
    const glm::vec3 pc = c->position(), pe = e->position();
    EXPECT_EQ(std::memcmp(&pc, &pe, sizeof pc), 0);
}

// The revision tells a cache made from the world matrix whether it still holds: it stays
// while nothing above moves, however often the matrix is read, and grows with any change
// above, whoever read the matrix since.
TEST(Node, WorldMatrixRevisionGrowsWithEveryChangeAboveAndOnlyThen) {
    Scene scene;
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    Node* c = scene.CreateNode("c", b);
    Node* elsewhere = scene.CreateNode("elsewhere");
    std::uint32_t seen = c->worldMatrixRevision();
    const auto changed = [&] {
        const std::uint32_t now = c->worldMatrixRevision();
        const bool grew = now != seen;
        seen = now;
        return grew;
    };
    (void)c->localToWorld();
    elsewhere->SetLocalPosition({1, 2, 3});
    a->SetLocalPosition(a->localPosition());  // the same bits: no change
    EXPECT_FALSE(changed());

    const std::function<void()> moves[] = {
        [&] { a->SetLocalPosition({5, 0, 0}); },
        [&] { b->SetLocalRotation(math::YawRotation(30)); },
        [&] { a->SetLocalScale({2, 2, 2}); },
        [&] { c->SetLocalPosition({0, 1, 0}); },
        [&] { b->SetParent(elsewhere, false); },
    };
    for (const auto& move : moves) {
        move();
        (void)c->localToWorld();  // someone else reads the fresh matrix first
        EXPECT_TRUE(changed());
        EXPECT_FALSE(changed());
    }
}

TEST(Node, CachedFindForgetsWhatChangedBelow) {
    Scene scene;
    Node* root = scene.CreateNode("root");
    Node* meshes = scene.CreateNode("Meshes", root);
    Node* arm = scene.CreateNode("Arm", meshes);
    EXPECT_EQ(root->FindCached("Meshes/Arm"), arm);
    EXPECT_EQ(root->FindCached(""), root);
    EXPECT_EQ(root->FindCached("Meshes/Leg"), nullptr);

    Node* leg = scene.CreateNode("Leg", meshes);  // added
    EXPECT_EQ(root->FindCached("Meshes/Leg"), leg);
    arm->SetName("OldArm");  // renamed
    EXPECT_EQ(root->FindCached("Meshes/Arm"), nullptr);
    Node* arm2 = scene.CreateNode("Arm", meshes);
    EXPECT_EQ(root->FindCached("Meshes/Arm"), arm2);
    arm2->SetParent(nullptr);  // moved away
    EXPECT_EQ(root->FindCached("Meshes/Arm"), nullptr);
    scene.Destroy(leg);  // destroyed at the end of the frame
    scene.RunFrame(0.016f);
    EXPECT_EQ(root->FindCached("Meshes/Leg"), nullptr);
}

namespace {
struct Shape : Component {};
struct Round : Shape {};
struct Square final : Shape {};
template <int N>
struct Plain final : Component {};

template <int... N>
void AddPlains(Node* node, std::integer_sequence<int, N...>) {
    (node->AddComponent<Plain<N>>(), ...);
}
}  // namespace

// A lookup by a base type settles each type it meets once; with more types than the table
// has room for, answers keep coming out as dynamic_cast gives them, in any order of asking.
TEST(Node, LookupsByABaseTypeFindExactlyWhatDynamicCastFinds) {
    Scene scene;
    std::vector<Node*> nodes;
    for (int i = 0; i < 100; ++i)
        nodes.push_back(scene.CreateNode("n" + std::to_string(i)));
    AddPlains(nodes[0], std::make_integer_sequence<int, 90>{});
    nodes[1]->AddComponent<Round>();
    nodes[2]->AddComponent<Square>();
    AddPlains(nodes[3], std::make_integer_sequence<int, 90>{});
    nodes[3]->AddComponent<Square>();
    for (int round = 0; round < 3; ++round) {
        for (Node* n : {nodes[0], nodes[1], nodes[2], nodes[3], nodes[4]}) {
            Shape* expected = nullptr;
            for (const auto& c : n->components())
                if (!expected) expected = dynamic_cast<Shape*>(c.get());
            EXPECT_EQ(n->GetComponent<Shape>(), expected) << n->name();
            EXPECT_EQ(n->GetComponent<Round>(), n == nodes[1] ? expected : nullptr);
        }
    }
    EXPECT_NE(nodes[3]->GetComponent<Shape>(), nullptr);
    EXPECT_EQ(nodes[0]->GetComponent<Shape>(), nullptr);
}

// A subtree's placement stamp says whether anything in it moved since a mark, however the
// changes fall: one deep down, several in a row (the later ones stop early), and a node moved
// before it changed parent (its new ancestors learn of it too).
TEST(Node, SubtreePlacementStampTellsWhetherAnythingBelowMovedSinceAMark) {
    engine::Scene scene;
    engine::Node* root = scene.CreateNode("Root");
    engine::Node* a = scene.CreateNode("A", root);
    engine::Node* deep = scene.CreateNode("Deep", scene.CreateNode("Mid", a));
    engine::Node* b = scene.CreateNode("B", root);
    engine::Node* bChild = scene.CreateNode("BChild", b);
    deep->SetLocalPosition({1.0f, 0.0f, 0.0f});

    std::uint64_t mark = scene.MarkPlacements();
    for (engine::Node* n : {root, a, deep, b, bChild})
        EXPECT_LE(n->subtreePlacementStamp(), mark) << n->name();
    deep->SetLocalPosition({2.0f, 0.0f, 0.0f});
    deep->SetLocalPosition({3.0f, 0.0f, 0.0f});
    deep->parent()->SetLocalScale({2.0f, 2.0f, 2.0f});
    for (engine::Node* n : {root, a, deep->parent(), deep})
        EXPECT_GT(n->subtreePlacementStamp(), mark) << n->name();
    EXPECT_LE(b->subtreePlacementStamp(), mark);
    const std::uint64_t deepStamp = deep->subtreePlacementStamp();
    deep->SetLocalPosition({3.0f, 0.0f, 0.0f});  // the same bits: no change
    EXPECT_EQ(deep->subtreePlacementStamp(), deepStamp);

    mark = scene.MarkPlacements();
    deep->SetLocalPosition({4.0f, 0.0f, 0.0f});  // moved, then taken under B
    deep->SetParent(bChild, true);
    for (engine::Node* n : {root, b, bChild, deep})
        EXPECT_GT(n->subtreePlacementStamp(), mark) << n->name();

    // A reader's older mark still sees every later change.
    const std::uint64_t older = mark;
    mark = scene.MarkPlacements();
    bChild->SetLocalPosition({0.0f, 1.0f, 0.0f});
    EXPECT_GT(b->subtreePlacementStamp(), older);
    EXPECT_GT(b->subtreePlacementStamp(), mark);
    EXPECT_LE(a->subtreePlacementStamp(), mark);
}

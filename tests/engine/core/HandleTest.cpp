/*
 * Checks when a handle stops reading its object. Destroying only marks a node, its children or a
 * component, and handles keep answering until RunFrame finishes the frame; from then on they read
 * empty, even once newer objects exist.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "support/Recorder.h"

using namespace engine;

TEST(Handle, ReadsEmptyOnlyAfterTheEndOfTheFrame) {
    Scene scene;
    Node* n = scene.CreateNode("A");
    Node* child = scene.CreateNode("child", n);
    auto* comp = child->AddComponent<testing_support::Recorder>("r");
    Handle<Node> hn(n);
    Handle<Component> hc(comp);
    scene.Destroy(n);
    EXPECT_EQ(hn.get(), n);
    EXPECT_TRUE(n->pendingDestroy());
    EXPECT_TRUE(child->pendingDestroy());
    EXPECT_EQ(scene.FindRoot("A"), n);  // still found until the end of the frame
    scene.RunFrame(1.0f / 60);
    EXPECT_FALSE(hn);
    EXPECT_FALSE(hc);
    EXPECT_EQ(hc.get(), nullptr);
}

TEST(Handle, ASlotReusedByANewObjectDoesNotRevive) {
    Scene scene;
    Handle<Node> old(scene.CreateNode("old"));
    scene.Destroy(old.get());
    scene.RunFrame(1.0f / 60);
    Node* fresh = scene.CreateNode("fresh");
    EXPECT_FALSE(old);
    // The ids must differ even if the fresh node takes over the old slot, or the stale handle
    // would read the fresh node.
    EXPECT_NE(old.id(), Handle<Node>(fresh).id());
}

TEST(Handle, DestroyingAComponentLeavesItsNode) {
    Scene scene;
    Node* n = scene.CreateNode("n");
    Handle<Component> hc(n->AddComponent<testing_support::Recorder>("r"));
    scene.Destroy(hc.get());
    EXPECT_EQ(n->GetComponent<testing_support::Recorder>(), nullptr);  // no longer looked up
    scene.RunFrame(1.0f / 60);
    EXPECT_FALSE(hc);
    EXPECT_TRUE(n->components().empty());
}

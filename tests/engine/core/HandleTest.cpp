#include <gtest/gtest.h>

#include "engine/core/Scene.h"

using namespace engine;

TEST(Handle, ReadsEmptyOnlyAfterEndOfFrame) {
    Scene scene;
    Node* n = scene.CreateNode("A");
    Handle<Node> h(n);
    scene.Destroy(n);
    EXPECT_EQ(h.get(), n);
    scene.RunFrame(1.0f / 60);
    EXPECT_FALSE(h);
}

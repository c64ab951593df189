/*
 * Checks how a Camera maps between world space and a 540 by 960 screen, and which camera counts as
 * the main one. The fixture puts one camera in a fresh scene; its tests pose the node, project
 * points and compare the results with hand-worked values, with the inverse mapping or with the
 * camera's own matrices. Screen size is global state, so it is reset and set again before each
 * fixture test.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraFixture : ::testing::Test {
    // Members initialise in declaration order: the node needs the scene, and the camera needs the
    // node.
    Scene scene;
    Node* node = scene.CreateNode("Main Camera");
    Camera* cam = node->AddComponent<Camera>();
    void SetUp() override {
        Screen::Reset();
        Screen::SetSize(540, 960);
    }
};

TEST_F(CameraFixture, BehindTheBoardItLooksAlongPlusZWithPlusXOnTheRight) {
    node->SetPosition({0, 0, -14});
    const glm::vec3 ahead = cam->WorldToScreenPoint({0, 0, 0});
    ExpectNear(ahead, {270, 480, 14}, 1e-3f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 270.0f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 480.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0.0f);
    // A point on the screen's edge at depth d lies on the frustum's edge.
    const glm::vec3 top = cam->ScreenToWorldPoint({270, 960, 14});
    // The field of view is left at its default here, and half of it is 30 degrees: 14 * tan(30°)
    // puts the top edge about 8.08 above the axis.
    EXPECT_NEAR(top.y, 14.0f * std::tan(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(top.z, 0.0f, 1e-4f);
}

TEST_F(CameraFixture, ScreenAndWorldPointsRoundTrip) {
    struct Pose {
        glm::vec3 position, euler;
        float fov;
    };
    const Pose poses[] = {{{0, 10, -14}, {40, 0, 0}, 60},
                          {{3, 2, 5}, {10, 135, 0}, 45},
                          {{-1, 6, 2}, {80, -30, 12}, 30}};
    const glm::vec3 screenPoints[] = {
        {0, 0, 1}, {540, 960, 25}, {135.5f, 700, 3}, {270, 480, 0.5f}};
    for (const Pose& p : poses) {
        node->SetPosition(p.position);
        node->SetRotation(math::EulerToQuat(p.euler));
        cam->fieldOfView = p.fov;
        for (glm::vec3 s : screenPoints) {
            const glm::vec3 w = cam->ScreenToWorldPoint(s);
            // The tolerance grows with depth: 0.05 at depth 25, but never below 0.002 for points
            // nearer than 1.
            ExpectNear(cam->WorldToScreenPoint(w), s, 2e-3f * std::max(1.0f, s.z));
            // Depth is the distance along the camera's forward axis.
            EXPECT_NEAR(glm::dot(w - p.position, node->forward()), s.z, 1e-3f * s.z);
        }
    }
}

TEST_F(CameraFixture, MatchesItsOwnViewAndProjection) {
    node->SetPosition({1, 8, -12});
    node->SetRotation(math::EulerToQuat({35, 10, 0}));
    const glm::vec3 world(2.0f, 0.5f, 3.0f);
    const glm::vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec3 s = cam->WorldToScreenPoint(world);
    // NDC runs from -1 to 1, so adding 1 and multiplying by half the screen size gives pixels.
    EXPECT_NEAR(s.x, (ndc.x + 1.0f) * 270.0f, 1e-2f);
    EXPECT_NEAR(s.y, (ndc.y + 1.0f) * 480.0f, 1e-2f);
    EXPECT_NEAR(s.z, clip.w, 1e-3f);
}

TEST(CameraMain, IsTheActiveTaggedOne) {
    Scene scene;
    Node* other = scene.CreateNode("Other");
    other->AddComponent<Camera>();
    // An enabled camera without the tag is not used as a fallback, neither here nor after the
    // tagged one is disabled.
    EXPECT_EQ(Camera::main(), nullptr);
    Node* n = scene.CreateNode("Main Camera");
    n->SetTag("MainCamera");
    Camera* c = n->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), c);
    c->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace

/*
 * Steps scenery prefabs through real scene frames and measures how far their moving parts have
 * turned. Both tests build from the standard registry, run fixed frame times and compare local
 * rotations through TurnBetween. Component settings are changed before the first frame, and the
 * gull's rest pose is read after it.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "objects/SeagullController.h"
#include "objects/WindmillController.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Angle in degrees between two unit quaternions, whose dot product is the cosine of half that
// angle. The absolute value treats q and -q as one rotation; the clamp stops a dot rounded above 1
// from making acos return NaN.
float TurnBetween(glm::quat a, glm::quat b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

}  // namespace

TEST(SeagullController, HoldsItsAnimationForItsDelayThenFlaps) {
    engine::Scene scene;
    const auto prefabs = content::PrefabRegistry::Standard();
    engine::Node* gull = prefabs.Get("seagull")->Instantiate(scene, nullptr);
    gull->GetComponent<SeagullController>()->delayAnimTime = 1.5f;
    auto* animator = gull->GetComponent<engine::Animator>();
    engine::Node* wing = gull->Find("Body/WingR");
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(wing, nullptr);

    scene.RunFrame(kDt);
    const float start = engine::Time::time();
    const glm::quat rest = wing->localRotation();
    // The half-frame margin keeps clock rounding from changing the count: 89 frames give 1.483 s,
    // under the 1.492 s limit, and the 90th ends the loop.
    while (engine::Time::time() - start < 1.5f - 0.5f * kDt) {
        EXPECT_FALSE(animator->enabled()) << engine::Time::time() - start;
        scene.RunFrame(kDt);
    }
    EXPECT_LT(TurnBetween(wing->localRotation(), rest), 0.01f);
    scene.RunFrame(kDt);  // the first frame past the delay
    EXPECT_TRUE(animator->enabled());
    for (int i = 0; i < 10; ++i)
        scene.RunFrame(kDt);
    EXPECT_GT(TurnBetween(wing->localRotation(), rest), 5.0f);
}

TEST(WindmillController, TurnsItsFanHalfATurnASecondAtAnyFrameRate) {
    const auto prefabs = content::PrefabRegistry::Standard();
    for (int fps : {20, 30, 60, 144}) {
        engine::Scene scene;
        engine::Node* mill = prefabs.Get("windmill")->Instantiate(scene, nullptr);
        // Turned on the island and the fan tilted: the turn is about the fan's own axle.
        mill->SetLocalRotation(glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0)));
        engine::Node* fan = mill->Find("Building/WindmillFan");
        ASSERT_NE(fan, nullptr);
        ASSERT_EQ(mill->GetComponent<WindmillController>()->windmillFan.get(), fan);
        const glm::quat tilt = glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
        fan->SetLocalRotation(tilt);
        for (int i = 0; i < fps; ++i)
            scene.RunFrame(1.0f / float(fps));
        // Multiplying on the right spins the fan inside its tilted frame; the other order would
        // turn it about the parent's z axis.
        const glm::quat expected = tilt * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1));
        EXPECT_LT(TurnBetween(fan->localRotation(), expected), 0.05f) << fps;
    }
}

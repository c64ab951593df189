#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

// Frame times that do not divide the cycle leave remainders far below a float's resolution at
// the cycle's end; stepping must still come back (this once hung for good).
TEST(ParticleSystemStep, SixtiethsOfASecondRunThroughManyCycles) {
    Scene scene;
    auto* looping = scene.CreateNode("Looping")->AddComponent<ParticleSystem>();
    auto* once = scene.CreateNode("Once")->AddComponent<ParticleSystem>();
    once->main.looping = false;
    once->main.duration = 0.6f;
    looping->Play();
    once->Play();
    for (int i = 0; i < 600; ++i) {
        looping->Step(1.0f / 60.0f);
        once->Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(looping->isEmitting());
    EXPECT_LT(looping->time(), 1.0f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_GT(looping->particleCount(), 0);
}

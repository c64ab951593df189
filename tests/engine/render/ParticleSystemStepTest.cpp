#include <cstring>
#include <vector>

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

// One step drops particles already dead and those that die in it, and moves the rest in
// order, each exactly as its own velocity and gravity say.
TEST(ParticleSystemStep, DeadAndDyingParticlesLeaveTheSurvivorsInOrder) {
    Scene scene;
    auto* ps = scene.CreateNode("Effect")->AddComponent<ParticleSystem>();
    ps->main.gravityModifier = 1.0f;
    ps->main.simulationSpace = ParticleSpace::World;
    ps->emission.rateOverTime = 0.0f;
    std::vector<Particle> in(5);
    const float lifetimes[] = {1.0f, -1.0f, 0.01f, 2.0f, 0.0f};
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i].remainingLifetime = lifetimes[i];
        in[i].position = glm::vec3(float(i), 0.0f, 0.0f);
        in[i].velocity = glm::vec3(0.0f, 1.0f, float(i));
    }
    ps->SetParticles(in);
    const float dt = 0.02f;
    ps->Step(dt);
    const std::vector<Particle>& out = ps->particles();
    ASSERT_EQ(out.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        Particle expected = in[k == 0 ? 0 : 3];
        expected.remainingLifetime -= dt;
        expected.velocity += glm::vec3(0.0f, -9.81f, 0.0f) * dt;
        expected.position += expected.velocity * dt;
        EXPECT_EQ(out[k].remainingLifetime, expected.remainingLifetime);
        EXPECT_EQ(out[k].velocity, expected.velocity);
        EXPECT_EQ(out[k].position, expected.position);
    }
}

// The step moves particles bit for bit as plain vec3 arithmetic would, signed zeros and a
// local space's turned gravity included, and leaves every other field as it was.
TEST(ParticleSystemStep, MovesEachParticleBitForBitAndTouchesNothingElse) {
    Scene scene;
    Node* node = scene.CreateNode("Effect");
    node->SetLocalRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))));
    auto* ps = node->AddComponent<ParticleSystem>();
    ps->main.gravityModifier = 0.37f;
    ps->main.simulationSpace = ParticleSpace::Local;
    ps->emission.rateOverTime = 0.0f;
    std::vector<Particle> in;
    for (int i = 0; i < 7; ++i) {
        Particle p;
        p.position = glm::vec3(-0.0f, 1e-3f * float(i), -3.5f + float(i));
        p.velocity = glm::vec3(0.1f * float(i), -0.0f, 1e5f);
        p.remainingLifetime = 0.5f + float(i);
        p.startLifetime = 9.0f + float(i);
        p.color = glm::vec4(0.25f, 0.5f, float(i), 1.0f);
        p.size = 0.3f * float(i);
        in.push_back(p);
    }
    ps->SetParticles(in);
    const float dt = 1.0f / 60.0f;
    ps->Step(dt);
    const glm::vec3 g = glm::inverse(node->rotation()) * glm::vec3(0.0f, -9.81f * 0.37f, 0.0f);
    const std::vector<Particle>& out = ps->particles();
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        Particle expected = in[i];
        expected.remainingLifetime -= dt;
        expected.velocity += g * dt;
        expected.position += expected.velocity * dt;
        EXPECT_EQ(std::memcmp(&out[i], &expected, sizeof(Particle)), 0) << "particle " << i;
    }
}

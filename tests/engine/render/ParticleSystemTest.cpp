/*
 * Runs a ParticleSystem through whole scene frames and checks emission, ageing, bursts, looping
 * and start values, as well as the calls that start and stop it. The fixture seeds the random
 * generator and sets a one-second lifetime and cycle at 60 particles a second, so expected counts
 * and times can be worked out in frames. Tests change settings, advance with Frames and then
 * inspect a copied list from Read. The last test evaluates curves and gradients on their own,
 * without a scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Effect : ::testing::Test {
    Scene scene;
    Node* node = scene.CreateNode("Effect");
    ParticleSystem* ps = node->AddComponent<ParticleSystem>();

    // The component already exists when this runs, but no frame has passed, so turning playOnAwake
    // off here still keeps it from starting by itself. The fixed seed makes random start values
    // repeat from run to run.
    void SetUp() override {
        Random::InitState(1);
        ps->main.playOnAwake = false;
        ps->main.startLifetime = 1.0f;
        ps->main.startSpeed = 2.0f;
        ps->main.duration = 1.0f;
        ps->emission.rateOverTime = 60.0f;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
    // Returns a snapshot, so later frames do not alter it. The buffer is sized first because
    // GetParticles fills the room it is given; the result is then cut to the count it reports.
    std::vector<Particle> Read() const {
        std::vector<Particle> p(static_cast<std::size_t>(ps->particleCount()));
        p.resize(static_cast<std::size_t>(ps->GetParticles(p)));
        return p;
    }
};

TEST_F(Effect, StopEndsEmissionWhileLiveParticlesAgeOn) {
    ps->Play();
    Frames(20);
    EXPECT_TRUE(ps->isEmitting());
    const int live = ps->particleCount();
    ASSERT_GT(live, 10);
    // The front particle is the oldest. It lives 60 frames, so it is still in front after the 10
    // frames that follow Stop, and the two readings concern the same particle.
    const float oldest = Read().front().remainingLifetime;

    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isPlaying());
    Frames(10);
    EXPECT_LE(ps->particleCount(), live);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_NEAR(Read().front().remainingLifetime, oldest - 10 * kDt, 1e-4f);
    EXPECT_TRUE(ps->IsAlive());
    // That makes 70 frames since Stop, more than the 60 that even the youngest particle could
    // live.
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Effect, WrittenLifetimeBelowZeroRemovesTheParticleNextStepEvenWhenFrozen) {
    ps->emission.rateOverTime = 0.0f;
    ps->Emit(5);
    ps->main.simulationSpeed = 0.0f;
    std::vector<Particle> p = Read();
    ASSERT_EQ(p.size(), 5u);
    p[1].remainingLifetime = -1.0f;
    p[3].remainingLifetime = -1.0f;
    const glm::vec3 kept = p[2].position;
    ps->SetParticles(p);
    EXPECT_EQ(ps->particleCount(), 5);  // only the next step removes them
    Frames(1);
    p = Read();
    ASSERT_EQ(p.size(), 3u);
    // Particles 0, 2 and 4 remain in order, so old index 2 is now index 1. Its position matches
    // exactly because zero speed stops movement while dead particles are still removed.
    EXPECT_EQ(p[1].position, kept);
}

TEST_F(Effect, SimulationSpeedZeroFreezesParticlesAndEmission) {
    ps->main.gravityModifier = 1.0f;
    ps->Play();
    Frames(10);
    const std::vector<Particle> before = Read();
    const float t = ps->time();
    ps->main.simulationSpeed = 0.0f;
    Frames(30);
    const std::vector<Particle> after = Read();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].position, before[i].position);
        EXPECT_EQ(after[i].remainingLifetime, before[i].remainingLifetime);
    }
    EXPECT_EQ(ps->time(), t);
    ps->main.simulationSpeed = 1.0f;
    Frames(1);
    // Only 11 frames have run unfrozen, so the front particle is still the same one and its change
    // of position shows that motion has resumed.
    EXPECT_NE(Read().front().position, before.front().position);
}

TEST_F(Effect, BurstsFireAtTheirTimesEveryCycle) {
    ps->emission.rateOverTime = 0.0f;
    // Five seconds outlasts the whole test, so no particle dies and the count is a running total
    // of everything the bursts have emitted.
    ps->main.startLifetime = 5.0f;
    ps->main.duration = 1.0f;
    // The second entry fires 3 particles twice, 0.2 s apart, at 0.5 s and 0.7 s. One cycle
    // therefore adds 4 + 3 + 3 = 10.
    ps->emission.bursts = {{0.0f, 4.0f, 1, 0.1f, 1.0f}, {0.5f, 3.0f, 2, 0.2f, 1.0f}};
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 4);
    Frames(30);  // t = 0.517: the first of the two 0.5 s bursts
    EXPECT_EQ(ps->particleCount(), 7);
    Frames(12);  // t = 0.717: the repeat at 0.7 s
    EXPECT_EQ(ps->particleCount(), 10);
    Frames(18);  // t = 1.017: the loop starts again with its 0 s burst
    EXPECT_EQ(ps->particleCount(), 14);

    // Playing a playing effect changes nothing; stop and play starts the cycle over.
    ps->Play();
    EXPECT_NEAR(ps->time(), 1.0f / 60.0f, 1e-3f);
    ps->Stop();
    ps->Play();
    EXPECT_EQ(ps->time(), 0.0f);
    Frames(1);
    // Stop left the 14 live particles alone, and the restarted cycle fires its 0 s burst again: 14
    // + 4 = 18.
    EXPECT_EQ(ps->particleCount(), 18);
}

TEST_F(Effect, ANonLoopingEffectStopsPlayingWhenItsParticlesAreGone) {
    ps->main.looping = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 0.25f;
    ps->Play();
    // Emission lasts 30 frames and each particle 15, so frame 31 is past the emission but within
    // the life of the last ones born. By frame 47 those are gone too.
    Frames(31);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // its last particles still live
    Frames(16);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Effect, WorldSpaceParticlesStayWhereTheyWereBornWhenTheEffectMoves) {
    ps->emission.rateOverTime = 0.0f;
    ps->main.startSpeed = 0.0f;
    ps->shape.shapeType = ParticleShape::Point;
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        // Clearing makes the next emitted particle the only one, so front() cannot return one left
        // from the previous space.
        ps->Clear();
        ps->main.simulationSpace = space;
        node->SetPosition({1, 2, 3});
        ps->Emit(1);
        node->SetPosition({5, 2, 3});
        const glm::vec3 world =
            glm::vec3(ps->simulationToWorld() * glm::vec4(Read().front().position, 1.0f));
        // A world-space particle keeps its birthplace at x = 1. A local one sits at the effect's
        // origin and is carried along to x = 5.
        EXPECT_EQ(world, space == ParticleSpace::World ? glm::vec3(1, 2, 3) : glm::vec3(5, 2, 3));
    }
}

TEST_F(Effect, StartValuesComeFromTheirRanges) {
    ps->emission.rateOverTime = 0.0f;
    ps->main.startLifetime = MinMaxCurve(0.5f, 1.5f);
    ps->main.startSize = MinMaxCurve(0.1f, 0.2f);
    ps->main.startSpeed = 3.0f;
    ps->main.startColor = MinMaxGradient(glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1));
    ps->shape.shapeType = ParticleShape::Cone;
    ps->shape.angle = 30.0f;
    ps->Emit(200);
    // Both start outside the 0.5 to 1.5 range, so the first particle replaces them.
    float lo = 9, hi = 0;
    for (const Particle& p : Read()) {
        lo = std::min(lo, p.startLifetime);
        hi = std::max(hi, p.startLifetime);
        EXPECT_GE(p.size, 0.1f);
        EXPECT_LE(p.size, 0.2f);
        // A blend of red and blue by t has red 1 - t and blue t, which sum to 1. Channels drawn
        // independently would fail this.
        EXPECT_NEAR(p.color.x + p.color.z, 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(p.velocity), 3.0f, 1e-4f);
        // Within the cone around +y.
        EXPECT_GE(p.velocity.y / 3.0f, std::cos(glm::radians(30.0f)) - 1e-4f);
    }
    // The draws must spread over the range, not cluster: among 200, some should land in the lowest
    // tenth and some in the highest.
    EXPECT_LT(lo, 0.6f);
    EXPECT_GT(hi, 1.4f);
}

TEST_F(Effect, PlayOnAwakeStartsWithTheFirstFrameUnlessStoppedBefore) {
    Node* a = scene.CreateNode("A");
    auto* awake = a->AddComponent<ParticleSystem>();
    Node* b = scene.CreateNode("B");
    auto* stopped = b->AddComponent<ParticleSystem>();
    // Stopping before the first frame cancels the pending automatic start; playOnAwake is left at
    // its default for both effects.
    stopped->Stop();
    EXPECT_FALSE(awake->isPlaying());
    Frames(1);
    EXPECT_TRUE(awake->isPlaying());
    EXPECT_FALSE(stopped->isPlaying());
}

// An idle effect is passed over by the scene's update step; every way of giving it work must
// bring it back into the step, after any number of idle frames.
TEST_F(Effect, AnIdleEffectStepsAgainWhenPlayedGivenParticlesOrReEnabled) {
    Particle written;
    written.startLifetime = written.remainingLifetime = 1.0f;
    written.velocity = {0.0f, 1.0f, 0.0f};
    const std::vector<Particle> one{written};
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        // Only the re-enabling case relies on playOnAwake. Setting it on an idle effect must not
        // start it, as the IsAlive check after three frames confirms.
        ps->main.playOnAwake = way == 3;
        Frames(3);
        ASSERT_FALSE(ps->IsAlive());
        switch (way) {
            case 0:
                ps->Play();
                break;
            case 1:
                ps->Emit(1);
                break;
            case 2:
                ps->SetParticles(one);
                break;
            case 3:
                ps->SetEnabled(false);
                ps->SetEnabled(true);
                break;
        }
        Frames(2);
        EXPECT_TRUE(ps->IsAlive());
        if (way == 1 || way == 2) {
            // Aged by the two frames: stepped, not merely held.
            ASSERT_EQ(ps->particleCount(), 1);
            EXPECT_NEAR(Read().front().remainingLifetime, 1.0f - 2 * kDt, 1e-5f);
        } else {
            EXPECT_TRUE(ps->isPlaying());
            EXPECT_GT(ps->particleCount(), 0);
        }
    }
}

TEST_F(Effect, PlayAndStopReachChildEffects) {
    Node* child = scene.CreateNode("Sparks", node);
    auto* sparks = child->AddComponent<ParticleSystem>();
    sparks->main.playOnAwake = false;
    ps->Play();
    EXPECT_TRUE(sparks->isPlaying());
    // Passing false stops the parent alone. The later plain Stop must still reach the child even
    // though the parent has already stopped.
    ps->Stop(false);
    EXPECT_TRUE(sparks->isPlaying());
    ps->Stop();
    EXPECT_FALSE(sparks->isPlaying());
}

TEST(MinMaxCurve, EvaluatesConstantsRangesAndCurves) {
    EXPECT_EQ(MinMaxCurve(2.0f).Evaluate(0.7f, 0.9f), 2.0f);
    // The second argument picks the place within the range: 1 + 0.25 * (3 - 1) = 1.5.
    EXPECT_EQ(MinMaxCurve(1.0f, 3.0f).Evaluate(0.0f, 0.25f), 1.5f);
    // The keys are given out of order and must be sorted by time; the final 2 scales the values.
    // At 0.25 the curve is halfway from 1 to 2, so 1.5 * 2 = 3. Times outside the keys take the
    // nearest end value.
    const MinMaxCurve c = MinMaxCurve::Curve({{1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 2.0f}}, 2.0f);
    EXPECT_EQ(c.Evaluate(-1.0f), 2.0f);
    EXPECT_EQ(c.Evaluate(0.25f), 3.0f);
    EXPECT_EQ(c.Evaluate(0.75f), 2.0f);
    EXPECT_EQ(c.Evaluate(2.0f), 0.0f);
    const MinMaxGradient g = MinMaxGradient::Gradient({{0.0f, glm::vec4(0)}, {1.0f, glm::vec4(1)}});
    EXPECT_EQ(g.Evaluate(0.5f), glm::vec4(0.5f));
}

}  // namespace

#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/BlendMode.h"
#include "engine/render/MinMaxCurve.h"
#include "engine/render/MinMaxGradient.h"
#include "engine/render/Particle.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ParticleSpace : std::int32_t { Local, World };

enum class ParticleShape : std::int32_t {
    Point,       ///< from the origin, in every direction
    Sphere,      ///< from inside a sphere (or its surface), outwards
    Cone,        ///< from a disc, within a cone around the local +y axis
    CircleEdge,  ///< from a horizontal ring (local x-z plane), outwards
};

enum class ParticleStopBehavior : std::int32_t { StopEmitting, StopEmittingAndClear };

/// A particle effect simulated on the CPU in its Update step with the frame time: emission at
/// a rate and in bursts, start values (constants or random ranges), gravity, an emitter shape,
/// world or local simulation space, size and colour over each particle's life.
///
/// Play starts emitting (from the start of the duration unless already playing); Stop ends the
/// emission while the live particles age on; Clear removes them. Settings are plain fields,
/// grouped as the modules below.
class ParticleSystem final : public Component {
  public:
    struct MainModule {
        /// Length of one emission cycle in seconds.
        float duration = 1.0f;
        bool looping = true;
        MinMaxCurve startDelay{0.0f};
        MinMaxCurve startLifetime{1.0f};
        MinMaxCurve startSpeed{1.0f};
        MinMaxCurve startSize{0.2f};
        MinMaxGradient startColor{glm::vec4(1.0f)};
        /// Multiple of world gravity (9.81 down) acting on the particles.
        float gravityModifier = 0.0f;
        ParticleSpace simulationSpace = ParticleSpace::Local;
        /// Multiplies the frame time; 0 freezes the effect (dead particles are still removed).
        float simulationSpeed = 1.0f;
        /// Start playing the first frame after the node becomes active.
        bool playOnAwake = true;
        int maxParticles = 1000;
    };
    struct Burst {
        float time = 0.0f;  ///< seconds into the cycle
        MinMaxCurve count{10.0f};
        int cycleCount = 1;  ///< 0 repeats for the whole cycle
        float repeatInterval = 0.1f;
        float probability = 1.0f;
    };
    struct EmissionModule {
        bool enabled = true;
        /// Particles per second; a curve is read over the cycle's normalised time.
        MinMaxCurve rateOverTime{10.0f};
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleShape shapeType = ParticleShape::Cone;
        float radius = 0.5f;
        /// Cone half-angle in degrees.
        float angle = 25.0f;
        /// 1 emits from the whole volume or disc, 0 from its surface or rim only.
        float radiusThickness = 1.0f;
        /// Placement of the shape in the node's local space (rotation as Euler degrees).
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        /// Multiplier of the start size over normalised age.
        MinMaxCurve size = MinMaxCurve::Curve({{0.0f, 1.0f}, {1.0f, 0.0f}});
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        /// Multiplier of the start colour over normalised age.
        MinMaxGradient color = MinMaxGradient::Gradient(
            {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}});
    };
    struct RendererModule {
        /// False leaves the effect to another renderer (the UI's particle renderer).
        bool enabled = true;
        BlendMode blend = BlendMode::Additive;
        /// Sprite picture; empty draws the backend's soft round dot.
        TextureRef texture;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    RendererModule renderer;

    /// Starts emitting; a system that is already playing goes on unchanged. `withChildren`
    /// also plays every effect below this node.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Removes every live particle; playing goes on.
    void Clear(bool withChildren = true);
    /// Emits count particles now, whether playing or not.
    void Emit(int count);

    /// Between Play and Stop (a finished non-looping cycle stops once its particles are gone).
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    /// Seconds into the current emission cycle.
    float time() const { return time_; }

    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Copies up to out.size() live particles into out; returns how many.
    int GetParticles(std::span<Particle> out) const;
    /// Replaces the live particles with these (at most maxParticles).
    void SetParticles(std::span<const Particle> in);
    const std::vector<Particle>& particles() const { return particles_; }

    /// Advances the simulation by dt seconds of frame time (Update does this each frame).
    void Step(float dt);
    /// Matrix from simulation space to world space.
    glm::mat4 simulationToWorld() const;
    /// A particle's colour and size now, with the over-lifetime settings applied.
    glm::vec4 CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;

    void OnEnable() override;
    void Update() override;

    static const std::vector<ParticleSystem*>& allSystems();

  private:
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void EmitOne(float ageOffset);
    void EmitBurstsIn(float from, float to);
    void Restart();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    // Play on awake waits for the first step so that settings made right after AddComponent
    // count, and so that an explicit Play or Stop before then wins.
    bool awakePlayPending_ = false;
    float time_ = 0.0f;
    float delay_ = 0.0f;
    float rateCarry_ = 0.0f;
};

}  // namespace engine

#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Euler.h"
#include "engine/render/ComponentRegistry.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;

// Four floats as one value (the GCC and Clang vector extension): SSE on x86, SIMD or plain
// floats elsewhere; each lane is IEEE single arithmetic like a float's.
using Float4 = float __attribute__((vector_size(16)));
// A lane-wise comparison of two Float4s: all bits set where it holds.
using Int4 = std::int32_t __attribute__((vector_size(16)));
// The step moves a vec3 as four lanes: the field after each must be a float of the particle.
static_assert(offsetof(Particle, velocity) == offsetof(Particle, position) + 12 &&
              offsetof(Particle, remainingLifetime) == offsetof(Particle, velocity) + 12);
constexpr float kMinDuration = 0.01f;

glm::vec3 RandomUnitVector() {
    // Uniform on the sphere: uniform height and uniform angle around it.
    const float z = Random::Range(-1.0f, 1.0f);
    const float a = Random::Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::vec3(r * std::cos(a), z, r * std::sin(a));
}

}  // namespace

ParticleSystem::ParticleSystem() {
    ComponentRegistry<ParticleSystem>::Add(this);
}

ParticleSystem::~ParticleSystem() {
    ComponentRegistry<ParticleSystem>::Remove(this);
}

const std::vector<ParticleSystem*>& ParticleSystem::allSystems() {
    return ComponentRegistry<ParticleSystem>::all();
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren || !node()) return {this};
    return node()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Restart() {
    SetUpdateDormant(false);
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    rateCarry_ = 0.0f;
    delay_ = std::max(0.0f, main.startDelay.Evaluate(0.0f, Random::value()));
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->awakePlayPending_ = false;
        if (!ps->playing_) ps->Restart();
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->awakePlayPending_ = false;
        ps->playing_ = false;
        ps->emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren))
        ps->particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne(0.0f);
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
    const std::size_t cap = static_cast<std::size_t>(std::max(0, main.maxParticles));
    particles_.assign(in.begin(),
                      in.begin() + static_cast<std::ptrdiff_t>(std::min(cap, in.size())));
    SetUpdateDormant(false);
}

glm::mat4 ParticleSystem::simulationToWorld() const {
    if (main.simulationSpace == ParticleSpace::World || !node()) return glm::mat4(1.0f);
    return node()->localToWorld();
}

glm::vec4 ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.color;
    const float age = p.startLifetime > 0.0f ? 1.0f - p.remainingLifetime / p.startLifetime : 1.0f;
    return p.color * colorOverLifetime.color.Evaluate(std::clamp(age, 0.0f, 1.0f));
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    if (!sizeOverLifetime.enabled) return p.size;
    const float age = p.startLifetime > 0.0f ? 1.0f - p.remainingLifetime / p.startLifetime : 1.0f;
    return p.size * sizeOverLifetime.size.Evaluate(std::clamp(age, 0.0f, 1.0f));
}

void ParticleSystem::EmitOne(float ageOffset) {
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    const float tn = std::clamp(time_ / std::max(main.duration, kMinDuration), 0.0f, 1.0f);

    glm::vec3 pos(0.0f);
    glm::vec3 dir(0.0f, 1.0f, 0.0f);
    if (shape.enabled) {
        const float thick = std::clamp(shape.radiusThickness, 0.0f, 1.0f);
        switch (shape.shapeType) {
            case ParticleShape::Point:
                dir = RandomUnitVector();
                break;
            case ParticleShape::Sphere: {
                dir = RandomUnitVector();
                // Cube root keeps the density even through the volume.
                const float inner = 1.0f - thick;
                const float u = Random::Range(inner * inner * inner, 1.0f);
                pos = dir * shape.radius * std::cbrt(u);
                break;
            }
            case ParticleShape::Cone: {
                const float a = Random::Range(0.0f, 6.2831853f);
                const float inner = 1.0f - thick;
                const float r = std::sqrt(Random::Range(inner * inner, 1.0f));
                const glm::vec2 disc(std::cos(a) * r, std::sin(a) * r);
                pos = glm::vec3(disc.x, 0.0f, disc.y) * shape.radius;
                // Particles leave at an angle that grows towards the rim, as from a nozzle.
                const float tilt = glm::radians(std::clamp(shape.angle, 0.0f, 89.0f)) * r;
                dir = glm::vec3(std::sin(tilt) * std::cos(a), std::cos(tilt),
                                std::sin(tilt) * std::sin(a));
                break;
            }
            case ParticleShape::CircleEdge: {
                const float a = Random::Range(0.0f, 6.2831853f);
                dir = glm::vec3(std::cos(a), 0.0f, std::sin(a));
                pos = dir * shape.radius;
                break;
            }
        }
        if (shape.rotation != glm::vec3(0.0f)) {
            const glm::quat q = math::EulerToQuat(shape.rotation);
            pos = q * pos;
            dir = q * dir;
        }
        pos += shape.position;
    }

    Particle p;
    p.startLifetime = std::max(0.0001f, main.startLifetime.Evaluate(tn, Random::value()));
    p.remainingLifetime = p.startLifetime - ageOffset;
    const float speed = main.startSpeed.Evaluate(tn, Random::value());
    p.size = main.startSize.Evaluate(tn, Random::value());
    p.color = main.startColor.Evaluate(tn, Random::value());
    if (main.simulationSpace == ParticleSpace::World && node()) {
        p.position = node()->TransformPoint(pos);
        p.velocity = node()->rotation() * dir * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // Spread over the frame: a particle born earlier in it has already moved.
    p.position += p.velocity * ageOffset;
    if (p.remainingLifetime > 0.0f) {
        particles_.push_back(p);
        SetUpdateDormant(false);
    }
}

void ParticleSystem::EmitBurstsIn(float from, float to) {
    const float duration = std::max(main.duration, kMinDuration);
    for (const Burst& b : emission.bursts) {
        const float interval = std::max(b.repeatInterval, 0.0001f);
        for (int c = 0; b.cycleCount <= 0 || c < b.cycleCount; ++c) {
            const float at = b.time + float(c) * interval;
            if (at >= duration || at >= to) break;
            if (at < from) continue;
            if (b.probability < 1.0f && Random::value() > b.probability) continue;
            const int n =
                static_cast<int>(std::lround(b.count.Evaluate(at / duration, Random::value())));
            for (int i = 0; i < n; ++i)
                EmitOne(0.0f);
        }
    }
}

void ParticleSystem::Step(float dt) {
    // Written lifetimes of zero or less die now, even in a frozen effect: game code that holds
    // the effect still and retires particles by hand relies on it.
    const auto dead = [](const Particle& p) { return p.remainingLifetime <= 0.0f; };
    const float d = dt * std::max(0.0f, main.simulationSpeed);
    if (d <= 0.0f) {
        std::erase_if(particles_, dead);
        return;
    }

    // An idle effect (most of them, most of the time) has nothing to move.
    if (!particles_.empty()) {
        const glm::vec3 worldG(0.0f, -kGravity * main.gravityModifier, 0.0f);
        const glm::vec3 g = (main.simulationSpace == ParticleSpace::Local && node())
                                ? glm::inverse(node()->rotation()) * worldG
                                : worldG;
        // Age and move every particle, then drop the dead; the survivors keep their order. One
        // already dead stays dead (d is positive), so moving it first changes nothing, and most
        // steps lose none.
        // velocity += g * d; position += velocity * d: the same operations on each coordinate
        // as glm's, four lanes at a time. The velocity's fourth lane is the remaining
        // lifetime, which the same add ages (adding -d is subtracting d, bit for bit). The
        // position's fourth lane is the velocity's x: it is written back before the velocity
        // is, so its value there changes nothing.
        const Float4 pull = {g.x * d, g.y * d, g.z * d, -d};
        const Float4 step = {d, d, d, d};
        const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
        Int4 deadLanes = {0, 0, 0, 0};
        for (Particle& p : particles_) {
            char* bytes = reinterpret_cast<char*>(&p);
            Float4 position, velocity;
            std::memcpy(&velocity, bytes + offsetof(Particle, velocity), sizeof velocity);
            std::memcpy(&position, bytes + offsetof(Particle, position), sizeof position);
            velocity += pull;
            position += velocity * step;
            std::memcpy(bytes + offsetof(Particle, position), &position, sizeof position);
            std::memcpy(bytes + offsetof(Particle, velocity), &velocity, sizeof velocity);
            deadLanes |= velocity <= zero;
        }
        if (deadLanes[3] != 0) std::erase_if(particles_, dead);
    }

    if (playing_ && emitting_) {
        float left = d;
        if (delay_ > 0.0f) {
            const float used = std::min(delay_, left);
            delay_ -= used;
            left -= used;
        }
        const float duration = std::max(main.duration, kMinDuration);
        while (left > 0.0f && emitting_) {
            // Walk the step in pieces that end at the cycle's end, so bursts of every cycle
            // fire. Comparing against the room left (not adding times) always makes progress.
            const float from = time_;
            const float room = duration - from;
            const bool wraps = left >= room;
            const float span = wraps ? room : left;
            const float to = wraps ? duration : from + span;
            if (emission.enabled) {
                const float rate = emission.rateOverTime.Evaluate(from / duration, Random::value());
                rateCarry_ += std::max(0.0f, rate) * span;
                const int n = static_cast<int>(rateCarry_);
                rateCarry_ -= float(n);
                // Born evenly through the piece; the age counts to the end of the step.
                for (int i = 0; i < n; ++i)
                    EmitOne(left - span * (float(i) + 0.5f) / float(n));
                EmitBurstsIn(from, wraps ? duration + 1.0f : to);
            }
            left = wraps ? left - room : 0.0f;
            time_ = to;
            if (wraps) {
                if (main.looping)
                    time_ = 0.0f;
                else
                    emitting_ = false;
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
    awakePlayPending_ = true;
    SetUpdateDormant(false);
}

void ParticleSystem::Update() {
    if (awakePlayPending_) {
        awakePlayPending_ = false;
        if (main.playOnAwake) Play(false);
    }
    // Stopped with nothing alive, a step would change nothing: most effects, most frames. Such
    // an effect sleeps out of the update step until Play, Emit, SetParticles or OnEnable (the
    // only ways to start it, give it particles or ask for a play on awake) wake it.
    if (!playing_ && particles_.empty()) {
        SetUpdateDormant(true);
        return;
    }
    Step(Time::deltaTime());
    if (!playing_ && particles_.empty()) SetUpdateDormant(true);
}

}  // namespace engine

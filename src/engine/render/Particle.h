#pragma once

#include <glm/glm.hpp>

namespace engine {

/// One live particle of a ParticleSystem, as GetParticles / SetParticles read and write it.
/// Position and velocity are in the system's simulation space (world, or the node's local
/// space). A remaining lifetime of 0 or less removes the particle at the next step.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    /// Colour and size at birth; the colour / size over lifetime settings scale them.
    glm::vec4 color{1.0f};
    float size = 1.0f;
};

}  // namespace engine

#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

class ParticleSystem;

/// Draws the ParticleSystem on the same node inside the overlay, in draw order with the other
/// UI elements (the 3D renderer leaves that system alone). Particle units map to the node's
/// local units through the canvas scale factor times `scale`, for positions and sizes alike.
class UiParticles final : public Graphic {
  public:
    UiParticles();

    /// Extra magnification of the effect on top of the canvas scale factor.
    float scale = 1.0f;

    void Awake() override;
    void AppendQuads(UiDrawList& list, float groupAlpha) override;
    /// Particles never catch touches.
    bool HitTest(glm::vec2) const override { return false; }

    /// Particle units to the node's local units: canvas scale factor × scale.
    float UnitsToLocal() const;

  private:
    ParticleSystem* system() const;
};

}  // namespace engine

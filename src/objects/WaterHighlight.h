#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

/// The glint on a water tile: drifts to and fro across the tile and brightens and fades, with
/// a phase taken from where the tile lies so that neighbouring tiles shimmer out of step.
class WaterHighlight : public engine::Component {
  public:
    /// Seconds per full sway.
    float period = 3.0f;
    /// How far the glint drifts each way along x.
    float drift = 0.18f;
    glm::vec4 dimColor{0.45f, 0.88f, 0.92f, 1.0f};
    glm::vec4 brightColor{0.90f, 0.99f, 1.0f, 1.0f};

    void Start() override;
    void Update() override;

    /// Sway phase in radians at time t for a tile at world position p.
    float Phase(float t, glm::vec3 p) const;

  private:
    glm::vec3 restPosition_{0.0f};
};

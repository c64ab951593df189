#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/path/PathCreator.h"
#include "engine/render/ParticleSystem.h"

/// Lays the bridge of planks under the courier on his first ride over a coaster piece. Lives
/// on the player node; the ride calls PlacePlank every step with the distance covered.
///
/// Plank k is centred plankWidth × (k + 0.5) along the path and is due about one plank width
/// before the courier gets there. Each new plank shows the next of the five interactive
/// colours (through its material's texture column) and flashes sparks in the same colour.
class BridgeLayer : public engine::Component {
  public:
    /// One plank; its first child carries the plank's mesh renderer.
    engine::TemplateRef bridgePlank;
    /// Spacing of planks along the path, in world units.
    float plankWidth = 1.7f;
    /// The sparks played on each new plank.
    engine::TemplateRef plankPSPrefab;
    /// Planks handled so far on this ride, created or skipped.
    std::int32_t planksPlaced = 0;
    /// The height jitter drawn for the previous plank.
    std::int32_t lastRandomInt = 0;
    /// Colour index of the next plank, 0..4; kept across rides and levels.
    std::int32_t plankCounter = 0;

    /// A new ride: no planks handled yet, no previous jitter.
    void ResetBridgeLayer();
    /// Lays every plank that has become due at distanceTravelled along the path. Planks that
    /// fall due while the courier is within 0.35 of the start or 0.5 of the path's end are
    /// counted but not created.
    void PlacePlank(float distanceTravelled, const engine::PathCreator& path);
    /// Colours the sparks (colour index c, 0..4), plays them and removes them after 1 s.
    engine::Routine PlayPlankParticles(engine::Handle<engine::ParticleSystem> effect,
                                       std::int32_t c);

  private:
    void CreatePlank(const engine::PathCreator& path, glm::vec3 point, glm::quat rotation);

    bool warnedNoTemplate_ = false;
};

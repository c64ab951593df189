#pragma once

#include "common/InteractiveColors.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

/// A paint can: spins on its tile and gives the courier its colour; every contact celebrates
/// with a sound, a soft haptic, a pulse, fireworks and a ring.
class PaintCanController : public engine::Component {
  public:
    /// Written by the level loader before the can's first frame.
    InteractiveColors paintCanColor = InteractiveColors::orange;
    engine::Handle<engine::Node> runtimeScripts;
    /// The child "Meshes", the part that spins.
    engine::Handle<engine::Node> rotateMeshes;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Called right after the courier took the can's colour; player is not used.
    void ShowColorChange(engine::Node* player);

  private:
    engine::Routine ShowColorChangeCoroutine();
    engine::Routine PulseCan();
};

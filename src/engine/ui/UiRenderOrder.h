#pragma once

#include <vector>

namespace engine {

class Graphic;
class Scene;

/// One graphic as the overlay sees it this frame.
struct UiElement {
    Graphic* graphic = nullptr;
    /// Product of the UI groups above it.
    float alpha = 1.0f;
    /// Raycast target, and no group above it stops raycasts.
    bool catchesTouches = false;
};

/// The overlay's draw order, shared by drawing and touch tests so they always agree. Root
/// canvases and sub-canvases with override sorting each form a batch; batches go by sorting
/// order, ties in hierarchy order; inside a batch, graphics go depth first in hierarchy order.
/// Inactive nodes, disabled canvases and disabled graphics are left out.
class UiRenderOrder {
  public:
    /// Back to front. Raw pointers: valid until the scene next changes; use at once.
    static std::vector<UiElement> Collect(const Scene& scene);
};

}  // namespace engine

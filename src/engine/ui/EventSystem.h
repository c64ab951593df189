#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiRenderOrder.h"

namespace engine {

class Button;
class Graphic;
class Scene;

/// Turns the touches in engine::Input into button clicks, and answers which UI element a point
/// or finger is over. Put one on any node of the scene (the canvas root is a good place); it
/// works in its per-frame step. A touch that goes down on a button and comes up on the same
/// button is a click; one that comes up elsewhere, or is cancelled, is not.
class EventSystem final : public Component {
  public:
    /// The most recently enabled event system, or nullptr.
    static EventSystem* current();

    /// The topmost graphic under a screen point that catches touches, or nullptr.
    static Graphic* Raycast(const Scene& scene, glm::vec2 screenPoint);
    /// The button a touch at this point would press: the first enabled button on the hit
    /// graphic's node or above it, or nullptr.
    static Button* ButtonAt(const Scene& scene, glm::vec2 screenPoint);
    /// Whether the finger (one of the current touches) is over a UI element that catches
    /// touches; false for a finger that is not on the screen.
    static bool IsPointerOverUI(const Scene& scene, int fingerId);
    bool IsPointerOverUI(int fingerId) const;
    /// Screen-pixel centre of the first active UI element with this node name (canvases in
    /// hierarchy order, depth first), or empty.
    static std::optional<glm::vec2> FindTapPoint(const Scene& scene, std::string_view nodeName);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    static Graphic* TopHit(const std::vector<UiElement>& elements, glm::vec2 screenPoint);
    static Button* ButtonFor(Graphic* hit);
    void Release(std::size_t index);

    struct Press {
        int fingerId = 0;
        Handle<Button> button;
    };
    std::vector<Press> presses_;
};

}  // namespace engine

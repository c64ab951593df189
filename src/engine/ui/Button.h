#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/UIGroup.h"

namespace engine {

class Graphic;

/// A pressable UI element. A touch that goes down and comes up on the same interactable button
/// is a click, which calls the bound function with the button's type string. The target
/// graphic (by default the graphic on the same node) shows the pressed and disabled tints.
class Button final : public Component {
  public:
    using ClickFunction = std::function<void(const std::string&)>;

    /// A click calls onClick(type).
    void Bind(ClickFunction onClick, std::string type);
    const std::string& type() const { return type_; }

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    /// Interactable itself and not switched off by a UI group above it.
    bool IsInteractable() const;

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);

    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1.0f};
    glm::vec4 disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
    /// While held, the button's node is drawn at this fraction of its scale (about its pivot);
    /// 1 keeps it still.
    float pressedScale = 1.0f;
    /// A finger that went down on this button is held over it.
    bool pressed() const { return pressedLook_; }

    /// What a click does, also when no touch is involved: nothing unless the button is active,
    /// enabled and interactable.
    void Click();

    /// Event-system side: a finger that went down on this button is held and over it.
    void SetPressedLook(bool pressed);

    void LateUpdate() override;
    void OnDisable() override;

  private:
    void RefreshTint();
    void ApplyPressedScale();
    /// UIGroup::EffectOn(node()), from the groups above as last found while they can be the
    /// same ones: buttons ask every frame, and a walk to the root asks every node on the way.
    UIGroup::Effect GroupEffect() const;

    ClickFunction onClick_;
    std::string type_;
    bool interactable_ = true;
    bool pressedLook_ = false;
    // The scale the node had when the press began, and what the press made of it.
    glm::vec3 restScale_{1.0f};
    glm::vec3 pressedNodeScale_{1.0f};
    bool scaledDown_ = false;
    Handle<Graphic> targetGraphic_;
    struct GroupChain {
        bool found = false;
        std::uint64_t structureRevision = 0;
        std::uint64_t groupsMade = 0;
        std::vector<Handle<UIGroup>> topDown;
    };
    mutable GroupChain groups_;
};

}  // namespace engine

/*
 * Turns a button's state into a tint, a pressed scale and a click. The tint is worked out afresh
 * from the button's own flag, the groups above and the pressed look, so each setter just stores
 * its value and calls RefreshTint. The pressed scale is applied once per press and undone on
 * release or disable.
 */
#include "engine/ui/Button.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIGroup.h"

namespace engine {

void Button::Bind(ClickFunction onClick, std::string type) {
    onClick_ = std::move(onClick);
    type_ = std::move(type);
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    RefreshTint();
}

bool Button::IsInteractable() const {
    return interactable_ && GroupEffect().interactable;
}

// Caches which groups lie above, not their combined effect: Apply runs on every call, so a group's
// changed settings count at once. The chain is looked up again when the scene structure or the
// count of groups made differs, or when a cached handle has gone empty.
UIGroup::Effect Button::GroupEffect() const {
    const std::uint64_t structure = node()->scene()->structureRevision();
    if (groups_.found && groups_.structureRevision == structure &&
        groups_.groupsMade == UIGroup::groupsMade()) {
        UIGroup::Effect effect;
        bool allThere = true;
        for (const Handle<UIGroup>& h : groups_.topDown) {
            const UIGroup* g = h.get();
            if (!g) {
                allThere = false;
                break;
            }
            effect = g->Apply(effect);
        }
        if (allThere) return effect;
    }
    std::vector<UIGroup*> found;
    UIGroup::GroupsOn(node(), found);
    groups_.topDown.assign(found.begin(), found.end());
    // Marks an empty chain as a real answer too; a button with no groups then returns the default
    // effect without another walk.
    groups_.found = true;
    groups_.structureRevision = structure;
    groups_.groupsMade = UIGroup::groupsMade();
    UIGroup::Effect effect;
    for (const UIGroup* g : found)
        effect = g->Apply(effect);
    return effect;
}

Graphic* Button::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    return GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* g) {
    // The old target goes back to white, or it would keep this button's last tint. Passing null
    // falls back to the graphic on the button's own node.
    if (Graphic* old = targetGraphic()) old->SetTint(glm::vec4(1.0f));
    targetGraphic_ = g;
    RefreshTint();
}

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable() || !onClick_) return;
    // A copy: the bound function may rebind or destroy this button.
    ClickFunction f = onClick_;
    // Copied as well, because the function receives it by reference and may rebind the button.
    const std::string type = type_;
    f(type);
}

void Button::SetPressedLook(bool pressed) {
    pressedLook_ = pressed;
    RefreshTint();
    ApplyPressedScale();
}

void Button::ApplyPressedScale() {
    const bool down = pressedLook_ && pressedScale != 1.0f;
    // Acts only on a change, as a held finger sets the pressed look every frame: with pressedScale
    // 0.9 a scale of 1 becomes 0.9 once, not 0.81 on the next call.
    if (down == scaledDown_) return;
    if (down) {
        restScale_ = node()->localScale();
        pressedNodeScale_ = restScale_ * pressedScale;
        node()->SetLocalScale(pressedNodeScale_);
    } else if (node()->localScale() == pressedNodeScale_) {
        // Only undo our own change: code that scaled the button meanwhile (a grow-in) wins.
        node()->SetLocalScale(restScale_);
    }
    scaledDown_ = down;
}

void Button::RefreshTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    if (!IsInteractable())
        g->SetTint(disabledColor);
    else
        g->SetTint(pressedLook_ ? pressedColor : normalColor);
}

// Groups above may change interactability without telling the button; a frame's late step
// catches it before anything is drawn.
void Button::LateUpdate() {
    RefreshTint();
}

// Lets go of a held button, so that it doesn't come back still tinted and scaled as pressed.
void Button::OnDisable() {
    pressedLook_ = false;
    RefreshTint();
    ApplyPressedScale();
}

}  // namespace engine

/*
 * Turns touches into button presses and clicks. Each update refits the canvases, drops presses
 * whose finger is gone, then matches every touch to its press by finger id and hit-tests it
 * against the collected elements. Clicks are gathered during that loop and run after it. The
 * static queries share the same path: Raycast finds the top graphic, and ButtonFor climbs from it
 * to a button.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

Handle<EventSystem>& Current() {
    static Handle<EventSystem> current;
    return current;
}

// Depth first, a parent before its children. An inactive or dying node hides its whole subtree,
// while a node with the right name but no RectTransform is passed over and its children are still
// searched.
const Node* FindActiveUiNode(const Node* node, std::string_view name) {
    if (!node->activeInHierarchy() || node->pendingDestroy()) return nullptr;
    if (node->name() == name && node->GetComponent<RectTransform>()) return node;
    for (const auto& child : node->children()) {
        if (const Node* found = FindActiveUiNode(child.get(), name)) return found;
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    return Current().get();
}

void EventSystem::OnEnable() {
    // The system enabled last becomes the current one.
    Current() = this;
}

void EventSystem::OnDisable() {
    // Backwards, because Release erases the entry at i.
    for (std::size_t i = presses_.size(); i-- > 0;)
        Release(i);
    // Cleared only if still this one, so disabling an older system leaves a newer one in place.
    if (Current().get() == this) Current().reset();
}

Graphic* EventSystem::TopHit(const std::vector<UiElement>& elements, glm::vec2 screenPoint) {
    // Elements come back to front, so the reverse walk meets the topmost graphic first.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // An invisible subtree (group alpha 0) lets touches through.
        if (!it->catchesTouches || it->alpha <= 0.0f) continue;
        if (it->graphic->HitTest(screenPoint)) return it->graphic;
    }
    return nullptr;
}

Button* EventSystem::ButtonFor(Graphic* hit) {
    if (!hit) return nullptr;
    // A hit on a label inside a button counts for that button. A disabled Button component is
    // skipped and the climb goes on, but one that is merely not interactable is still returned,
    // and Click turns it down later.
    for (Node* n = hit->node(); n; n = n->parent()) {
        if (auto* b = n->GetComponent<Button>(); b && b->enabled()) return b;
    }
    return nullptr;
}

Graphic* EventSystem::Raycast(const Scene& scene, glm::vec2 screenPoint) {
    // Hit tests need rectangles that fit the current screen size.
    Canvas::RefreshAll(scene);
    return TopHit(UiRenderOrder::Collect(scene), screenPoint);
}

Button* EventSystem::ButtonAt(const Scene& scene, glm::vec2 screenPoint) {
    return ButtonFor(Raycast(scene, screenPoint));
}

// False as well when no current touch has this finger id.
bool EventSystem::IsPointerOverUI(const Scene& scene, int fingerId) {
    for (const Touch& t : Input::touches()) {
        if (t.fingerId == fingerId) return Raycast(scene, t.position) != nullptr;
    }
    return false;
}

bool EventSystem::IsPointerOverUI(int fingerId) const {
    return IsPointerOverUI(*scene(), fingerId);
}

std::optional<glm::vec2> EventSystem::FindTapPoint(const Scene& scene, std::string_view nodeName) {
    Canvas::RefreshAll(scene);
    for (const Canvas* canvas : Canvas::RootCanvases(scene)) {
        if (const Node* n = FindActiveUiNode(canvas->node(), nodeName)) {
            // World x and y serve as screen pixels, since a root canvas is centred on the screen
            // and scaled to it. No hit test is made, so another graphic may cover this point.
            return glm::vec2(n->GetComponent<RectTransform>()->worldCenter());
        }
    }
    return std::nullopt;
}

// Later entries move down by one, so indices and iterators into presses_ must not be reused
// afterwards.
void EventSystem::Release(std::size_t index) {
    if (Button* b = presses_[index].button.get()) b->SetPressedLook(false);
    presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(index));
}

void EventSystem::Update() {
    Canvas::RefreshAll(*scene());
    const std::vector<Touch>& touches = Input::touches();
    // Fingers that vanished without an end (input reset, focus loss) press nothing any more.
    for (std::size_t i = presses_.size(); i-- > 0;) {
        const int id = presses_[i].fingerId;
        const bool present = std::any_of(touches.begin(), touches.end(),
                                         [id](const Touch& t) { return t.fingerId == id; });
        if (!present) Release(i);
    }
    // Comes after the clean-up above, which must run even when no touch is left.
    if (touches.empty()) return;

    // The UI is walked only when a touch may land on a button: one that begins, or one that
    // moves or ends while some press still holds its button. A swipe across the board, which
    // began on no button, needs no walk frame after frame.
    const bool anyBegins = std::any_of(touches.begin(), touches.end(),
                                       [](const Touch& t) { return t.phase == TouchPhase::Began; });
    const bool anyButtonHeld = std::any_of(presses_.begin(), presses_.end(),
                                           [](const Press& p) { return bool(p.button); });
    // An empty list is enough otherwise: the cases below hit-test only for a beginning touch or a
    // press whose button still lives.
    const std::vector<UiElement> elements =
        anyBegins || anyButtonHeld ? UiRenderOrder::Collect(*scene()) : std::vector<UiElement>{};
    std::vector<Handle<Button>> clicks;
    for (const Touch& t : touches) {
        auto it = std::find_if(presses_.begin(), presses_.end(),
                               [&](const Press& p) { return p.fingerId == t.fingerId; });
        const auto index = static_cast<std::size_t>(it - presses_.begin());
        switch (t.phase) {
            case TouchPhase::Began: {
                if (it != presses_.end()) Release(index);  // its end never came
                Button* b = ButtonFor(TopHit(elements, t.position));
                if (b) b->SetPressedLook(true);
                // Stored even when b is null. The press keeps the button it began on, so a finger
                // that starts elsewhere and slides onto a button doesn't press it.
                presses_.push_back({t.fingerId, b});
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (it != presses_.end()) {
                    // Sliding from button A onto B lifts A's pressed look and leaves B alone;
                    // sliding back presses A again.
                    if (Button* b = it->button.get())
                        b->SetPressedLook(ButtonFor(TopHit(elements, t.position)) == b);
                }
                break;
            case TouchPhase::Ended:
                if (it != presses_.end()) {
                    Button* b = it->button.get();
                    // Tested before Release, which erases the press that it points to.
                    if (b && ButtonFor(TopHit(elements, t.position)) == b) clicks.emplace_back(b);
                    Release(index);
                }
                break;
            case TouchPhase::Canceled:
                if (it != presses_.end()) Release(index);
                break;
        }
    }
    // Clicks last: a bound function may change the very UI that was just walked.
    for (auto& h : clicks) {
        // Handles, because an earlier click may destroy a later button. Click also checks its
        // state again, so a button switched off by an earlier click does nothing.
        if (Button* b = h.get()) b->Click();
    }
}

}  // namespace engine

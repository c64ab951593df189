/*
 * Places a node's rectangle relative to its parent's, from anchors, pivot and size delta. The
 * node's local position is what is stored; the anchored position is derived from it and the
 * parent's rectangle. A layout change would therefore shift the anchored positions of the elements
 * below, so the setters go through ChangeLayout, which reads those positions first, applies the
 * change and writes them back. Rectangles are computed on demand, from parent to child, and cached
 * until a revision moves. Hit tests map a screen point into local space and compare it with that
 * rectangle.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

struct SavedPosition {
    RectTransform* rect;
    glm::vec2 anchored;
};

// Reading anchoredPosition here uses the rectangles as they are now, so this has to run before the
// change whose effect is to be undone.
void CollectDescendants(const Node* node, std::vector<SavedPosition>& out) {
    for (const auto& child : node->children()) {
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;  // a plain node's children do not depend on any rectangle
        out.push_back({rt, rt->anchoredPosition()});
        CollectDescendants(child.get(), out);
    }
}

}  // namespace

RectTransform* RectTransform::Ensure(Node* node) {
    if (!node) return nullptr;
    if (auto* rt = node->GetComponent<RectTransform>()) return rt;
    return node->AddComponent<RectTransform>();
}

// Only elements below node are restored, not node itself. The list holds plain pointers, so change
// must not destroy any of the collected elements. With a null node, change is not run at all.
void RectTransform::PreserveLayout(Node* node, const std::function<void()>& change) {
    if (!node) return;
    std::vector<SavedPosition> saved;
    CollectDescendants(node, saved);
    change();
    for (const auto& s : saved)
        s.rect->SetAnchoredPosition(s.anchored);
}

// Without a parent rectangle this is an empty one at the origin, so the anchors have no effect:
// the size is sizeDelta and the anchored position equals the local position.
Rect RectTransform::parentRect() const {
    const Node* parent = node()->parent();
    if (!parent) return {};
    const auto* prt = parent->GetComponent<RectTransform>();
    return prt ? prt->rect() : Rect{};
}

// The pivot picks a point between the two anchors. With a parent spanning -100 to 100, anchors
// 0.25 and 0.75 and pivot 0, the reference is -100 + 0.25 * 200 = -50.
glm::vec2 RectTransform::anchorReference() const {
    const Rect pr = parentRect();
    const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.min() + anchor * pr.size();
}

glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(node()->localPosition()) - anchorReference();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    const glm::vec2 p = anchorReference() + v;
    node()->SetLocalPosition({p.x, p.y, node()->localPosition().z});
}

template <class V>
void RectTransform::AssignShape(V& field, const V& value) {
    // The comparison is bitwise; an equal value leaves the revision alone, so cached rectangles
    // stay usable.
    if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
    field = value;
    ++shapeRevision_;
}

template <class F>
void RectTransform::ChangeLayout(bool keepOwn, F&& change) {
    // The element's own place is kept apart from its descendants': a leaf (a slider's fill,
    // set every frame) then needs no list at all.
    const glm::vec2 own = keepOwn ? anchoredPosition() : glm::vec2(0.0f);
    std::vector<SavedPosition> saved;
    CollectDescendants(node(), saved);
    change();
    // Rectangles depend on sizes and anchors only, never on positions, so the order of the
    // restores does not matter.
    if (keepOwn) SetAnchoredPosition(own);
    for (const auto& s : saved)
        s.rect->SetAnchoredPosition(s.anchored);
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    ChangeLayout(true, [&] { AssignShape(anchorMin_, v); });
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    ChangeLayout(true, [&] { AssignShape(anchorMax_, v); });
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    // A bar's fill is given its anchors every frame, mostly the ones it has.
    if (std::memcmp(&anchorMin_, &min, sizeof min) == 0 &&
        std::memcmp(&anchorMax_, &max, sizeof max) == 0)
        return;
    ChangeLayout(true, [&] {
        AssignShape(anchorMin_, min);
        AssignShape(anchorMax_, max);
    });
}

void RectTransform::SetPivot(glm::vec2 v) {
    ChangeLayout(true, [&] { AssignShape(pivot_, v); });
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    // The own anchor reference does not depend on the own size; only the children move.
    ChangeLayout(false, [&] { AssignShape(sizeDelta_, v); });
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

// Moves the lower left edges and leaves the upper right ones in place. With pivot 0.5, size delta
// 100 and anchored position 0, going from -50 to -30 gives offset 20, size delta 80 and position
// 10, so offsetMax stays 50. The position is worked out before SetSizeDelta, because offsetMin
// depends on the size.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMin();
    const glm::vec2 ap = anchoredPosition() + offset * (glm::vec2(1.0f) - pivot_);
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(ap);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMax();
    const glm::vec2 ap = anchoredPosition() + offset * pivot_;
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(ap);
}

void RectTransform::Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                        glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
    ChangeLayout(false, [&] {
        AssignShape(anchorMin_, anchorMin);
        AssignShape(anchorMax_, anchorMax);
        AssignShape(pivot_, pivot);
        AssignShape(sizeDelta_, sizeDelta);
    });
    // The anchored position goes last, since it is measured from the new anchors and pivot.
    SetAnchoredPosition(anchoredPosition);
}

void RectTransform::Stretch() {
    Set(glm::vec2(0.0f), glm::vec2(1.0f), pivot_, glm::vec2(0.0f), glm::vec2(0.0f));
}

Rect RectTransform::rect() const {
    const std::uint64_t structure = node()->scene()->structureRevision();
    if (rectCached_ && cachedShapeRevision_ == shapeRevision_ &&
        cachedStructureRevision_ == structure)
        return cachedRect_;
    const Rect pr = parentRect();
    // A parent 200 wide with anchors 0.25 and 0.75 and size delta 20 gives 200 * 0.5 + 20 = 120.
    // The local origin is the pivot, so with pivot 0.5 the rectangle runs from -60 to 60.
    const glm::vec2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    cachedRect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    cachedShapeRevision_ = shapeRevision_;
    cachedStructureRevision_ = structure;
    rectCached_ = true;
    return cachedRect_;
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    const Rect r = rect();
    const glm::mat4 m = node()->localToWorld();
    out[0] = glm::vec3(m * glm::vec4(r.x, r.y, 0.0f, 1.0f));
    out[1] = glm::vec3(m * glm::vec4(r.x + r.width, r.y, 0.0f, 1.0f));
    out[2] = glm::vec3(m * glm::vec4(r.x + r.width, r.y + r.height, 0.0f, 1.0f));
    out[3] = glm::vec3(m * glm::vec4(r.x, r.y + r.height, 0.0f, 1.0f));
}

glm::vec3 RectTransform::worldCenter() const {
    const glm::vec2 c = rect().center();
    return node()->TransformPoint({c.x, c.y, 0.0f});
}

std::optional<glm::vec2> RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
    const glm::mat4 toWorld = node()->localToWorld();
    // A collapsed element (scale zero) covers no point; inverting it would give NaNs.
    if (std::abs(glm::determinant(toWorld)) < 1e-12f) return std::nullopt;
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(screenPoint, 0.0f, 1.0f));
    // The screen's z axis in local space; its w of 0 leaves out translation. Following it from the
    // point to local z = 0 finds the spot on a tilted element. An element seen edge-on has no such
    // spot, hence the check on dir.z.
    const glm::vec3 dir = glm::vec3(toLocal * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    if (std::abs(dir.z) < 1e-6f) return std::nullopt;
    const float t = -origin.z / dir.z;
    return glm::vec2(origin + dir * t);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    const auto local = ScreenToLocal(screenPoint);
    // A rectangle with negative width or height contains no point.
    return local && rect().Contains(*local);
}

}  // namespace engine

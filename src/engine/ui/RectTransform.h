#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

/// The placement of a UI element inside its parent's rectangle. The anchors are fractions of
/// the parent rectangle; the element's size is the anchors' span plus `sizeDelta`, and the pivot
/// (a fraction of the element's own rectangle) sits at the anchor reference point plus
/// `anchoredPosition`.
///
/// The node's local position is the truth: it is the pivot in the parent's space, so the world
/// position of an overlay element is its pivot in screen pixels, and moving the node directly
/// (SetPosition, re-parenting) moves the anchored position with it. Every setter updates the
/// local positions of the descendants at once so that their anchored positions hold, which keeps
/// world positions right in runs that never draw.
class RectTransform final : public Component {
  public:
    RectTransform() { ++shapeRevision_; }
    ~RectTransform() override { ++shapeRevision_; }
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    /// The node's RectTransform, added when it has none.
    static RectTransform* Ensure(Node* node);
    /// Runs change (which may add or resize rectangles at or under node) and then puts every
    /// UI element below node back at the anchored position it had before.
    static void PreserveLayout(Node* node, const std::function<void()>& change);

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    /// Pivot position relative to the anchor reference point, in the parent's units.
    glm::vec2 anchoredPosition() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    /// Moves the pivot inside the rectangle; the pivot point stays, so the rectangle moves.
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);

    /// Lower-left corner relative to the lower-left anchor.
    glm::vec2 offsetMin() const;
    /// Upper-right corner relative to the upper-right anchor.
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    /// Shorthand for a full set-up: anchors, pivot, anchored position and size.
    void Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
             glm::vec2 sizeDelta);
    /// Fills the parent exactly (anchors 0..1, no offsets).
    void Stretch();

    /// The rectangle in the node's local space (the pivot is the origin).
    Rect rect() const;
    /// World corners: bottom-left, bottom-right, top-right, top-left.
    void GetWorldCorners(glm::vec3 out[4]) const;
    /// World position of the rectangle's centre (screen pixels on an overlay canvas).
    glm::vec3 worldCenter() const;
    /// Where the line through the screen point along z meets this element's plane, in its local
    /// space; empty when the element is seen edge-on.
    std::optional<glm::vec2> ScreenToLocal(glm::vec2 screenPoint) const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    /// The parent's rectangle in the parent's space; empty (zero size at the origin) when the
    /// parent is not a UI element.
    Rect parentRect() const;

  private:
    glm::vec2 anchorReference() const;
    /// Applies a change that may move anchor reference points of this element or its
    /// descendants, keeping the anchored positions of all of them (and of this one when
    /// keepOwn is set).
    template <class F>
    void ChangeLayout(bool keepOwn, F&& change);
    /// Sets a field that rectangles depend on, counting the change when there is one.
    template <class V>
    static void AssignShape(V& field, const V& value);

    // A rectangle depends only on the shapes (anchors, pivot, size) of the element and its
    // ancestors and on who those ancestors are, so it is kept until any shape or any parent
    // changes; layouts walk up to the root for every element they place.
    static inline std::uint64_t shapeRevision_ = 0;
    mutable Rect cachedRect_;
    mutable std::uint64_t cachedShapeRevision_ = 0;
    mutable std::uint64_t cachedStructureRevision_ = 0;
    mutable bool rectCached_ = false;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine

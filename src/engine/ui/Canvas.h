#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class Scene;

/// How a root canvas turns the screen size into its scale factor.
enum class CanvasScaleMode : std::int32_t {
    /// Blend of the width and height ratios to the reference resolution (in log space).
    MatchWidthOrHeight,
    /// The smaller ratio: the whole reference area always fits on the screen.
    Expand,
    /// The larger ratio: the reference area always covers the screen.
    Shrink,
};

/// A UI canvas, drawn as a screen-space overlay. A canvas with no canvas above it is a root
/// canvas: it places its node over the whole screen (pivot at the centre, scale = scale factor)
/// so that its children are laid out in canvas units. A canvas below another one (a
/// sub-canvas) only matters for draw order: with `overrideSorting` its content leaves the
/// parent's order and is drawn by its own `sortingOrder`.
class Canvas final : public Component {
  public:
    Canvas();

    /// Screen pixels per canvas unit (a sub-canvas reports its root's).
    float scaleFactor() const;
    bool isRootCanvas() const;
    /// The outermost canvas of this one's hierarchy (itself for a root canvas).
    Canvas* rootCanvas() const;

    glm::vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(glm::vec2 r);
    CanvasScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode mode);
    /// 0 matches the width, 1 the height; only for MatchWidthOrHeight.
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);

    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// Re-fits a root canvas to the screen when the screen size or the scaling settings changed.
    void RefreshLayout();

    /// The live canvases of a scene, root canvases only, in hierarchy order.
    static std::vector<Canvas*> RootCanvases(const Scene& scene);
    /// RefreshLayout on every root canvas of the scene.
    static void RefreshAll(const Scene& scene);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    float ComputeScale(int width, int height) const;
    /// Whether a canvas above this one makes it part of that one's layout.
    bool IsNested(const Scene& scene) const;

    glm::vec2 referenceResolution_{1080.0f, 1920.0f};
    CanvasScaleMode scaleMode_ = CanvasScaleMode::MatchWidthOrHeight;
    float match_ = 0.0f;
    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
    // What the layout was last fitted to; a change of any of them re-fits it.
    int fittedWidth_ = -1;
    int fittedHeight_ = -1;
    float fittedScale_ = 0.0f;
    // A canvas above this one, found when the scene's structure was at nestedRevision_: while
    // that canvas lives and nothing was moved, this one stays nested.
    mutable Handle<Canvas> nestedUnder_;
    mutable std::uint64_t nestedRevision_ = 0;
};

}  // namespace engine

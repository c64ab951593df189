#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Every awake canvas of every scene; handles, so a destroyed one simply reads empty.
std::vector<Handle<Canvas>>& Registry() {
    static std::vector<Handle<Canvas>> canvases;
    return canvases;
}

// Sibling indices from the scene root down: comparing these orders nodes depth first.
std::vector<int> HierarchyPath(const Node* node) {
    std::vector<int> path;
    for (const Node* n = node; n; n = n->parent())
        path.push_back(n->siblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

// Grows when a canvas wakes, goes or is told to fit again: with the screen's size and the
// scene's structure, it says whether what RefreshAll last found still holds.
std::uint64_t canvasesRevision = 0;

// The last RefreshAll that found every root canvas fitted, and what that answer rested on.
struct AllFitted {
    const Scene* scene = nullptr;
    int width = 0, height = 0;
    std::uint64_t structure = 0;
    std::uint64_t canvases = 0;
};
AllFitted allFitted;

}  // namespace

Canvas::Canvas() = default;

float Canvas::ComputeScale(int width, int height) const {
    if (width <= 0 || height <= 0 || referenceResolution_.x <= 0.0f ||
        referenceResolution_.y <= 0.0f)
        return fittedScale_ > 0.0f ? fittedScale_ : 1.0f;
    const float rw = static_cast<float>(width) / referenceResolution_.x;
    const float rh = static_cast<float>(height) / referenceResolution_.y;
    switch (scaleMode_) {
        case CanvasScaleMode::Expand:
            return std::min(rw, rh);
        case CanvasScaleMode::Shrink:
            return std::max(rw, rh);
        case CanvasScaleMode::MatchWidthOrHeight:
            break;
    }
    // Blending in log space keeps 2x wider and 2x taller symmetric.
    const float m = std::clamp(match_, 0.0f, 1.0f);
    return std::exp2(std::log2(rw) * (1.0f - m) + std::log2(rh) * m);
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root->ComputeScale(Screen::width(), Screen::height());
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Node* n = node()->parent(); n; n = n->parent()) {
        if (auto* c = n->GetComponent<Canvas>()) root = c;
    }
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

bool Canvas::IsNested(const Scene& scene) const {
    const std::uint64_t structure = scene.structureRevision();
    if (nestedRevision_ == structure && nestedUnder_.get()) return true;
    const Canvas* root = rootCanvas();
    if (root == this) return false;
    nestedUnder_ = const_cast<Canvas*>(root);
    nestedRevision_ = structure;
    return true;
}

void Canvas::SetReferenceResolution(glm::vec2 r) {
    referenceResolution_ = r;
    fittedWidth_ = -1;
    ++canvasesRevision;
    RefreshLayout();
}

void Canvas::SetScaleMode(CanvasScaleMode mode) {
    scaleMode_ = mode;
    fittedWidth_ = -1;
    ++canvasesRevision;
    RefreshLayout();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = match;
    fittedWidth_ = -1;
    ++canvasesRevision;
    RefreshLayout();
}

void Canvas::RefreshLayout() {
    // Called every frame: the cheap test first, and a nested canvas known as one.
    const int w = Screen::width();
    const int h = Screen::height();
    if (!node() || (w == fittedWidth_ && h == fittedHeight_)) return;
    const Scene* in = scene();
    if (in ? IsNested(*in) : !isRootCanvas()) return;
    if (w <= 0 || h <= 0) return;  // a minimised window keeps the last layout
    const float s = ComputeScale(w, h);
    RectTransform* rt = RectTransform::Ensure(node());
    // Size first (children keep their anchored positions), then the root's own placement.
    rt->Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f), glm::vec2(0.0f),
            {static_cast<float>(w) / s, static_cast<float>(h) / s});
    node()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    node()->SetLocalScale(glm::vec3(s));
    // A root canvas is meant to be a scene root; under a parent this still puts its centre on
    // the screen's centre.
    node()->SetPosition({static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0.0f});
    fittedWidth_ = w;
    fittedHeight_ = h;
    fittedScale_ = s;
}

void Canvas::Awake() {
    Registry().emplace_back(this);
    ++canvasesRevision;
    // In a template the children may have been laid out before this wakes, against a parent
    // without a rectangle; they keep those anchored positions against the fitted canvas.
    RectTransform::PreserveLayout(node(), [this] {
        RectTransform::Ensure(node());
        RefreshLayout();
    });
}

void Canvas::OnEnable() {
    RefreshLayout();
}

void Canvas::Update() {
    RefreshLayout();
}

void Canvas::OnDestroy() {
    ++canvasesRevision;
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(),
                             [this](const Handle<Canvas>& h) { return !h || h.get() == this; }),
              reg.end());
}

std::vector<Canvas*> Canvas::RootCanvases(const Scene& scene) {
    std::vector<std::pair<std::vector<int>, Canvas*>> found;
    for (const auto& h : Registry()) {
        Canvas* c = h.get();
        if (!c || c->scene() != &scene || !c->isRootCanvas()) continue;
        found.emplace_back(HierarchyPath(c->node()), c);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    out.reserve(found.size());
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}

void Canvas::RefreshAll(const Scene& scene) {
    // On nearly every frame every root canvas fits the screen already, and refreshing it would
    // change nothing; only a canvas to fit needs the ordered walk.
    const int w = Screen::width();
    const int h = Screen::height();
    if (w <= 0 || h <= 0) return;  // a minimised window keeps the last layout
    // A canvas comes to need fitting only when the screen changes size, a canvas wakes or is
    // told to fit again, or a node moves (a nested canvas may become a root): until one of
    // those, the last look's answer of none still holds.
    const AllFitted now{&scene, w, h, scene.structureRevision(), canvasesRevision};
    if (now.scene == allFitted.scene && now.width == allFitted.width &&
        now.height == allFitted.height && now.structure == allFitted.structure &&
        now.canvases == allFitted.canvases)
        return;
    bool toFit = false;
    for (const auto& handle : Registry()) {
        const Canvas* c = handle.get();
        // A nested canvas is never fitted itself; it is known as one without the walk up.
        if (c && c->scene() == &scene && (c->fittedWidth_ != w || c->fittedHeight_ != h) &&
            c->node() && !c->IsNested(scene)) {
            toFit = true;
            break;
        }
    }
    if (!toFit) {
        allFitted = now;
        return;
    }
    for (Canvas* c : RootCanvases(scene))
        c->RefreshLayout();
}

}  // namespace engine

/*
 * Turns the scene's canvas trees into one flat back-to-front list of graphics. Collect opens a
 * batch for each active, enabled root canvas and Visit walks down from it, carrying a batch index
 * and the accumulated group effect; a sub-canvas that overrides sorting diverts its subtree into a
 * new batch. Batches are sorted and joined only after the walk, so sorting moves whole batches and
 * leaves the order inside each alone.
 */
#include "engine/ui/UiRenderOrder.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIGroup.h"

namespace engine {

namespace {

struct Batch {
    int sortingOrder = 0;
    std::vector<int> path;  // hierarchy position of the canvas, for ties
    std::vector<UiElement> elements;
};

std::vector<int> PathOf(const Node* node) {
    std::vector<int> path;
    for (const Node* n = node; n; n = n->parent())
        path.push_back(n->siblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

// The batch is passed as an index because a push_back deeper in the recursion may reallocate the
// vector and leave a reference dangling. Index and effect are copies, so what a node changes
// reaches its subtree but not its siblings.
void Visit(const Node* node, std::size_t batch, UIGroup::Effect effect,
           std::vector<Batch>& batches) {
    if (!node->activeInHierarchy() || node->pendingDestroy()) return;
    if (const Canvas* c = node->GetComponent<Canvas>()) {
        if (!c->enabled()) return;  // a disabled canvas hides everything it holds
        if (c->overrideSorting()) {
            batches.push_back({c->sortingOrder(), PathOf(node), {}});
            batch = batches.size() - 1;
        }
    }
    // Applied before the components are read, so a group also affects graphics on its own node.
    if (const UIGroup* g = node->GetComponent<UIGroup>()) effect = g->Apply(effect);
    for (const auto& comp : node->components()) {
        auto* graphic = detail::ComponentAs<Graphic>(comp.get());
        if (!graphic || !graphic->enabled()) continue;
        batches[batch].elements.push_back(
            {graphic, effect.alpha, effect.blocksRaycasts && graphic->raycastTarget()});
    }
    for (const auto& child : node->children())
        Visit(child.get(), batch, effect, batches);
}

}  // namespace

std::vector<UiElement> UiRenderOrder::Collect(const Scene& scene) {
    std::vector<Batch> batches;
    for (Canvas* root : Canvas::RootCanvases(scene)) {
        const Node* n = root->node();
        if (!n->activeInHierarchy() || n->pendingDestroy() || !root->enabled()) continue;
        batches.push_back({root->sortingOrder(), PathOf(n), {}});
        // Groups above a root canvas still apply to it.
        UIGroup::Effect above = n->parent() ? UIGroup::EffectOn(n->parent()) : UIGroup::Effect{};
        const std::size_t index = batches.size() - 1;
        // The root's own override flag means nothing; it is always a batch of its own.
        if (const UIGroup* g = n->GetComponent<UIGroup>()) above = g->Apply(above);
        for (const auto& comp : n->components()) {
            auto* graphic = detail::ComponentAs<Graphic>(comp.get());
            if (!graphic || !graphic->enabled()) continue;
            batches[index].elements.push_back(
                {graphic, above.alpha, above.blocksRaycasts && graphic->raycastTarget()});
        }
        for (const auto& child : n->children())
            Visit(child.get(), index, above, batches);
    }
    // Paths compare lexicographically, a prefix first: at equal sorting order a canvas at {0, 2}
    // draws before one nested in it at {0, 2, 1}, which ends up on top.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.path < b.path;
    });
    std::vector<UiElement> out;
    for (auto& b : batches)
        out.insert(out.end(), b.elements.begin(), b.elements.end());
    return out;
}

}  // namespace engine

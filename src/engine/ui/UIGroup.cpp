#include "engine/ui/UIGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

void UIGroup::SetAlpha(float a) {
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

UIGroup::Effect UIGroup::Apply(Effect fromAbove) const {
    if (!enabled()) return fromAbove;
    if (ignoreParentGroups_) return {alpha_, interactable_, blocksRaycasts_};
    return {fromAbove.alpha * alpha_, fromAbove.interactable && interactable_,
            fromAbove.blocksRaycasts && blocksRaycasts_};
}

UIGroup::Effect UIGroup::EffectOn(const Node* node) {
    std::vector<const UIGroup*> chain;
    for (const Node* n = node; n; n = n->parent()) {
        if (auto* g = n->GetComponent<UIGroup>()) chain.push_back(g);
    }
    Effect e;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        e = (*it)->Apply(e);
    return e;
}

}  // namespace engine

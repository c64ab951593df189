#include "engine/ui/UIGroup.h"

#include <algorithm>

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

// Applied from the top down, through the recursion rather than a list of the chain: buttons
// ask this every frame.
UIGroup::Effect UIGroup::EffectOn(const Node* node) {
    if (!node) return {};
    const Effect above = EffectOn(node->parent());
    const auto* g = node->GetComponent<UIGroup>();
    return g ? g->Apply(above) : above;
}

void UIGroup::GroupsOn(const Node* node, std::vector<UIGroup*>& topDown) {
    topDown.clear();
    for (; node; node = node->parent()) {
        if (auto* g = node->GetComponent<UIGroup>()) topDown.push_back(g);
    }
    std::reverse(topDown.begin(), topDown.end());
}

}  // namespace engine

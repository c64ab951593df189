#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// Settings shared by a whole UI subtree: an alpha that multiplies into everything drawn
/// below it, whether its buttons can be used and whether it catches touches at all.
class UIGroup final : public Component {
  public:
    UIGroup() { ++made_; }

    float alpha() const { return alpha_; }
    /// Clamped to [0, 1]. A subtree at alpha 0 is invisible and lets touches through.
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    /// When set, groups above this one no longer apply to its subtree.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    /// What the groups on the node and its ancestors add up to.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    /// Combines the enabled groups from node up to the scene root.
    static Effect EffectOn(const Node* node);
    /// Adds this group to the effect of its ancestors (which a walk from the top carries).
    Effect Apply(Effect fromAbove) const;
    /// The groups that EffectOn(node) combines, from the top down: which they are changes
    /// only when a node changes parent, a component is taken off or a group is made.
    static void GroupsOn(const Node* node, std::vector<UIGroup*>& topDown);
    /// Grows whenever a group is made anywhere.
    static std::uint64_t groupsMade() { return made_; }

  private:
    static inline std::uint64_t made_ = 0;
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine

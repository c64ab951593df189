#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Node.h"

/// Searches over a node's subtree.
struct TransformExtensions {
    /// Every descendant of parent (never parent itself) whose tag equals tag, in depth-first
    /// pre-order: a tagged child comes before the tagged descendants of that child. Empty for
    /// no parent.
    static std::vector<engine::Node*> FindObjectsWithTag(const engine::Node* parent,
                                                         std::string_view tag);
};

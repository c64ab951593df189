/*
 * Walks a subtree recursively, appending matches to one vector passed down through the levels, so
 * the order of visits is the order of results.
 */
#include "common/TransformExtensions.h"

namespace {

void Collect(const engine::Node& parent, std::string_view tag, std::vector<engine::Node*>& out) {
    for (const auto& child : parent.children()) {
        if (child->tag() == tag) out.push_back(child.get());
        // Runs whether or not the child matched, so tagged nodes nested under tagged ones are
        // found too.
        if (child->childCount() > 0) Collect(*child, tag, out);
    }
}

}  // namespace

std::vector<engine::Node*> TransformExtensions::FindObjectsWithTag(const engine::Node* parent,
                                                                   std::string_view tag) {
    std::vector<engine::Node*> found;
    if (parent) Collect(*parent, tag, found);
    return found;
}

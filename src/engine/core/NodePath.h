#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// A path of child names below a node ("Body/ArmL"; "" is the node itself), numbered once when
/// made, so that a lookup repeated every frame (Node::FindCached) is an index, not a compare of
/// text. Paths with the same text share one number.
class NodePath {
  public:
    NodePath() = default;
    explicit NodePath(std::string_view path);

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    /// Small and dense: the paths made so far are numbered 0, 1, 2, ...
    std::uint32_t index() const { return index_; }

  private:
    std::string text_;
    std::uint32_t index_ = 0;
};

}  // namespace engine

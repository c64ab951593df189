#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Node;
class Scene;

/// A factory for a node tree (what an editor would keep as a prefab). Instantiating builds a
/// fresh tree under a parent with the template's own local placement, then runs the creation
/// steps of all its components at once, so each sees the complete tree.
class Template {
  public:
    using Build = std::function<void(Node& root)>;

    Template(std::string name, Build build);

    const std::string& name() const { return name_; }

    /// Builds the tree under parent (a new root when nullptr) and returns its root.
    Node* Instantiate(Scene& scene, Node* parent) const;
    /// As above, then places the root at a world position and rotation.
    Node* Instantiate(Scene& scene, Node* parent, glm::vec3 worldPosition,
                      glm::quat worldRotation) const;

  private:
    std::string name_;
    Build build_;
};

using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, Template::Build build) {
    return std::make_shared<const Template>(std::move(name), std::move(build));
}

}  // namespace engine

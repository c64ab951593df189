/*
 * Builds a node tree through a stored callback inside a creation batch, so queued creation steps
 * wait for the finished tree.
 */
#include "engine/core/Template.h"

#include "engine/core/Scene.h"

namespace engine {

Template::Template(std::string name, Build build)
    : name_(std::move(name)), build_(std::move(build)) {}

Node* Template::Instantiate(Scene& scene, Node* parent) const {
    Scene::CreationBatch batch(scene);
    Node* root = scene.CreateNode(name_, parent);
    // An empty callback leaves just the named root.
    if (build_) build_(*root);
    return root;
}

Node* Template::Instantiate(Scene& scene, Node* parent, glm::vec3 worldPosition,
                            glm::quat worldRotation) const {
    Node* root;
    {
        Scene::CreationBatch batch(scene);
        root = scene.CreateNode(name_, parent);
        if (build_) build_(*root);
        // Placed before the creation steps run, so they see where the tree stands.
        root->SetPosition(worldPosition);
        root->SetRotation(worldRotation);
    }
    // The batch has ended here, so the creation steps have run unless an outer batch is still
    // open.
    return root;
}

}  // namespace engine

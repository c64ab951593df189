#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Handle.h"
#include "engine/core/NodePath.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Scene;

/// A scene node: name, tag, layer, active flag, ordered children, components and a local
/// placement. Nodes own their children and components; everything else refers to them by
/// Handle.
class Node final : public Object {
  public:
    // Kept in the engine's object memory beside the nodes and components they hold.
    using ChildList = std::vector<std::unique_ptr<Node>, ObjectAllocator<std::unique_ptr<Node>>>;
    using ComponentList =
        std::vector<std::unique_ptr<Component>, ObjectAllocator<std::unique_ptr<Component>>>;

    ~Node() override;

    Scene* scene() const { return scene_; }
    Node* parent() const { return parent_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) {
        name_ = std::move(name);
        TouchSubtree();
    }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    /// Active and every ancestor active.
    bool activeInHierarchy() const { return gate_.activeInHierarchy; }
    void SetActive(bool active);
    /// Destroy has been called on this node or an ancestor; it goes at the end of the frame.
    bool pendingDestroy() const { return gate_.pendingDestroy; }

    // Hierarchy -----------------------------------------------------------------------------
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    const ChildList& children() const { return children_; }
    /// First direct child with this name, or nullptr.
    Node* FindChild(std::string_view name) const;
    /// Follows a path of direct-child names separated by '/', e.g. "Meshes/Stickman".
    Node* Find(std::string_view path) const;
    /// Find for lookups repeated every frame (animation targets): the answer is kept until a
    /// node below this one is added, removed, moved or renamed.
    Node* FindCached(std::string_view path) const;
    inline Node* FindCached(const NodePath& path) const;
    /// Changes whenever a node below this one is added, removed, moved or renamed: what was
    /// found below it by path still holds while this stays the same.
    std::uint32_t subtreeRevision() const { return subtreeRevision_; }
    /// First node with this name below this one, depth first, or nullptr.
    Node* FindDescendant(std::string_view name) const;
    bool IsDescendantOf(const Node* ancestor) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    /// Moves this node under newParent (nullptr: a root of the scene). Keeps the world placement
    /// unless worldPositionStays is false, in which case the local placement is kept.
    void SetParent(Node* newParent, bool worldPositionStays = true);

    // Placement -----------------------------------------------------------------------------
    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) { Assign(localPosition_, p); }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) { Assign(localRotation_, glm::normalize(q)); }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) { Assign(localScale_, s); }
    /// Changes whenever the local placement does, to a number no other node of the scene ever
    /// has, so a value read once tells later whether this node's placement is still as it was.
    std::uint64_t placementStamp() const { return placementStamp_; }
    /// Above a Scene::MarkPlacements value once this node or one below it has changed placement
    /// or parent since that mark was taken, so one read tells that nothing below has moved
    /// (nodes added or taken away show in subtreeRevision instead).
    std::uint64_t subtreePlacementStamp() const { return subtreePlacementStamp_; }
    /// Local Euler angles in degrees, each in [0, 360) (see engine/math/Euler.h).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void SetPosition(glm::vec3 worldPosition);
    glm::quat rotation() const;
    void SetRotation(glm::quat worldRotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    /// World scale, ignoring any shear from rotated non-uniform parents.
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(glm::vec3 p, glm::quat q);

    glm::mat4 localMatrix() const;
    /// World placement as a matrix. World values are cached and recomputed only after this
    /// node or an ancestor moved, with the very same arithmetic, so they read exactly as if
    /// computed afresh.
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    /// Grows each time the world matrix is worked out afresh (after this node or an ancestor
    /// moved or changed parent): what was made from the matrix still holds while it stays.
    std::uint32_t worldMatrixRevision() const {
        if (stale_ & kStaleMatrix) [[unlikely]]
            localToWorld();
        return worldMatrixRevision_;
    }
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // Components ----------------------------------------------------------------------------
    /// Adds a component and runs its creation step now (or, inside a template instantiation,
    /// once the whole tree is built; on an inactive node, when it first becomes active).
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    /// This node's component, else the first in its descendants (depth first).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const ComponentList& components() const { return components_; }

  private:
    friend class Scene;
    friend class Component;

    // Children and components are reserved this many at the first, so building a typical
    // node allocates each list once.
    static constexpr std::size_t kFirstCapacity = 4;

    Node(Scene* scene, std::string name);
    void AttachComponent(std::unique_ptr<Component> component, bool hasUpdate, bool hasLateUpdate,
                         bool hasStart);
    void RefreshActiveInHierarchy();
    void MarkPendingDestroy();

    /// Stores a local value; a change (bit for bit) makes this subtree's world values stale.
    template <class V>
    void Assign(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        field = value;
        PlacementChanged();
    }
    /// A local placement or the parent changed: counts the change in the scene and makes this
    /// subtree's world values stale.
    void PlacementChanged();
    void InvalidateWorld();
    /// Something below changed names or shape: lookups cached on this node and its ancestors
    /// are stale.
    void TouchSubtree();
    /// Counts components with a per-frame or after-update step in this subtree, on this node
    /// and its ancestors, so the scene's step lists skip subtrees that have none.
    void AddSteppers(int delta);
    static bool Steps(const Component& c);

    template <class T>
    static void CollectInChildren(const Node* node, bool includeInactive, std::vector<T*>& out,
                                  bool firstOnly);

    Scene* scene_;
    Node* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Whether the node's components may take their per-frame steps, side by side so that the
    // scene's step loops test both with one compare (see Component::StepGate).
    struct StepGate {
        bool activeInHierarchy = true;
        bool pendingDestroy = false;

        // The gate of a node whose components take their steps.
        static StepGate Open() { return {.activeInHierarchy = true, .pendingDestroy = false}; }
        std::uint16_t word() const {
            std::uint16_t w;
            std::memcpy(&w, this, sizeof w);
            return w;
        }
    };
    static_assert(sizeof(StepGate) == sizeof(std::uint16_t));
    StepGate gate_;
    ChildList children_;
    ComponentList components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    // Which cached world values are stale. A stale value on a node means stale on every node
    // below it, so invalidation stops at a subtree that is already wholly stale.
    enum : std::uint8_t {
        kStaleMatrix = 1,
        kStaleInverse = 2,
        kStalePosition = 4,
        kStaleRotation = 8,
        kStaleScale = 16,
        kStaleAll = 31
    };
    mutable std::uint8_t stale_ = kStaleAll;
    std::uint32_t subtreeRevision_ = 0;
    std::uint64_t placementStamp_;
    std::uint64_t subtreePlacementStamp_ = 0;
    std::int32_t steppers_ = 0;
    mutable std::uint32_t worldMatrixRevision_ = 0;
    struct FindCache {
        std::uint32_t revision = 0;
        std::vector<std::pair<std::string, Handle<Node>>> entries;
        // By NodePath::index(): the node found, kNowhere for a path that leads nowhere, or a
        // zero id for one not looked up yet. A destroyed target reads as nothing.
        static constexpr ObjectId kNowhere{0, 1};
        std::vector<ObjectId> byIndex;
    };
    FindCache& CurrentFindCache() const;
    Node* FindCachedFirstTime(const NodePath& path) const;
    mutable std::unique_ptr<FindCache> findCache_;
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable glm::mat4 inverseWorldMatrix_{1.0f};
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
};

// Inline: animation clips look their targets up every frame.
Node* Node::FindCached(const NodePath& path) const {
    if (path.empty()) return const_cast<Node*>(this);
    if (findCache_ && findCache_->revision == subtreeRevision_ &&
        path.index() < findCache_->byIndex.size()) {
        const ObjectId id = findCache_->byIndex[path.index()];
        if (id.generation != 0) return static_cast<Node*>(Lookup(id));
    }
    return FindCachedFirstTime(path);
}

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

namespace detail {
// One address per component type: an inline variable has the same address everywhere, and,
// being writable, is never folded with another's.
template <class T>
inline char componentTypeTag = 0;
}  // namespace detail

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    // A component only gets a per-frame step when it declares one; walking thousands of empty
    // steps every frame would cost more than the steps themselves.
    constexpr bool hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    constexpr bool hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    constexpr bool hasStart = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    static_cast<Component*>(raw)->madeAs_ = &detail::componentTypeTag<T>;
    AttachComponent(std::move(owned), hasUpdate, hasLateUpdate, hasStart);
    return raw;
}

namespace detail {
// Whether a type made by AddComponent is a T never changes, so for a non-final T the answer
// of dynamic_cast is kept per type made: a small direct-mapped table per thread, where two
// types that share a slot only mean asking again.
struct CastMemo {
    const void* madeAs = nullptr;
    bool isT = false;
};
template <class T>
inline thread_local CastMemo castMemo[64];

// The component as a T, or null. A final T (the engine's own leaf components) can only be
// the exact type, which one type_info comparison settles; lookups that walk up a UI tree
// miss on nearly every component, and a miss of dynamic_cast is what makes them dear.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        // Made by AddComponent<U>, it is exactly a U.
        if (c->madeAs_) return c->madeAs_ == &componentTypeTag<T> ? static_cast<T*>(c) : nullptr;
        const Component& component = *c;
        return typeid(component) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        if (!c->madeAs_) return dynamic_cast<T*>(c);
        const auto key = reinterpret_cast<std::uintptr_t>(c->madeAs_);
        CastMemo& memo = castMemo<T>[(key ^ (key >> 6)) & 63];
        if (memo.madeAs != c->madeAs_) memo = {c->madeAs_, dynamic_cast<T*>(c) != nullptr};
        return memo.isT ? static_cast<T*>(c) : nullptr;
    }
}
}  // namespace detail

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : components_) {
        if (c->gate_.pendingDestroy) continue;
        if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
void Node::CollectInChildren(const Node* node, bool includeInactive, std::vector<T*>& out,
                             bool firstOnly) {
    if (!includeInactive && !node->gate_.activeInHierarchy) return;
    for (const auto& c : node->components_) {
        if (c->gate_.pendingDestroy) continue;
        if (auto* t = detail::ComponentAs<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : node->children_) {
        CollectInChildren<T>(child.get(), includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren<T>(this, includeInactive, found, true);
    return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren<T>(this, includeInactive, found, false);
    return found;
}

}  // namespace engine

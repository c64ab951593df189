/*
 * Keeps the tree of nodes: ownership, active state, cached path lookups and world placements
 * computed on demand. A node owns its children and components, and the scene owns the roots.
 * Active state and stale world values spread down the tree, while stepper counts, subtree
 * revisions and placement stamps spread up it. World getters recompute only what stale_ flags,
 * asking the parent for its value first. A move between parents therefore has to settle the old
 * ancestors' counts before parent_ changes and drop the world values after.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Node::Node(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), placementStamp_(++scene->placementStamps_) {}

Node::~Node() {
    // Children and components go with the node (unique_ptr order: components last, so a
    // child's destructor never sees its parent half gone).
    children_.clear();
    components_.clear();
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void Node::RefreshActiveInHierarchy() {
    // The parent's flag already sums up its own ancestors, so one look is enough as long as
    // parents are refreshed before their children, as the recursion below does.
    const bool now = activeSelf_ && (!parent_ || parent_->gate_.activeInHierarchy);
    if (now == gate_.activeInHierarchy) return;
    gate_.activeInHierarchy = now;
    // Index loops: a callback may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (now) {
            if (!c.awoken_) {
                // In a creation batch the component is only queued here, not woken.
                if (scene_->inCreationBatch())
                    scene_->awakeQueue_.emplace_back(&c);
                else
                    scene_->WakeComponent(c);
            } else if (c.gate_.enabled && !c.gate_.pendingDestroy) {
                c.OnEnable();
                scene_->QueueStart(c);
            }
        } else {
            ++c.routineEpoch_;  // a deactivated node's routines are over
            if (c.awoken_ && c.gate_.enabled) c.OnDisable();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->RefreshActiveInHierarchy();
}

void Node::MarkPendingDestroy() {
    gate_.pendingDestroy = true;
    for (auto& c : children_)
        c->MarkPendingDestroy();
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

// Takes one name per slash: "a/b" finds child a, then its child b. An empty path gives this node,
// and so "a/" gives a. Among siblings of the same name the first is followed, with no return to
// the others if the rest of the path fails there.
Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        n = n->FindChild(part);
        if (!n) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(n);
}

Node::FindCache& Node::CurrentFindCache() const {
    if (!findCache_) findCache_ = std::make_unique<FindCache>();
    FindCache& cache = *findCache_;
    // Entries hold for one subtree revision. TouchSubtree raises it on this node and its
    // ancestors, so the next lookup after a change starts with empty caches.
    if (cache.revision != subtreeRevision_) {
        cache.entries.clear();
        cache.byIndex.clear();
        cache.revision = subtreeRevision_;
    }
    return cache;
}

Node* Node::FindCachedFirstTime(const NodePath& path) const {
    FindCache& cache = CurrentFindCache();
    if (path.index() >= cache.byIndex.size()) cache.byIndex.resize(path.index() + 1);
    Node* found = Find(path.text());
    // A miss is stored as kNowhere, so that the slot records a finished search.
    cache.byIndex[path.index()] = found ? found->id() : FindCache::kNowhere;
    return found;
}

Node* Node::FindCached(std::string_view path) const {
    if (path.empty()) return const_cast<Node*>(this);
    FindCache& cache = CurrentFindCache();
    for (const auto& [p, target] : cache.entries) {
        if (p == path) return target.get();
    }
    Node* found = Find(path);
    // A miss is kept too, so a failing path is not searched again until the revision changes.
    cache.entries.emplace_back(std::string(path), found);
    return found;
}

bool Node::Steps(const Component& c) {
    return c.hasUpdate_ || c.hasLateUpdate_;
}

// steppers_ counts the stepping components of a node and its whole subtree, so a change is added
// to this node and each ancestor; a negative delta takes a leaving subtree out.
void Node::AddSteppers(int delta) {
    for (Node* n = this; n; n = n->parent_)
        n->steppers_ += delta;
}

void Node::TouchSubtree() {
    for (Node* n = this; n; n = n->parent_)
        ++n->subtreeRevision_;
}

// Goes depth first: a child's whole subtree is searched before the next sibling, so a deep match
// under the first child wins over the second child itself.
Node* Node::FindDescendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* d = c->FindDescendant(name)) return d;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p == ancestor) return true;
    }
    return false;
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int from = siblingIndex();
    if (from < 0) return;
    // An index out of range goes to the nearest end. The target is the position after removal:
    // moving A to 2 in A, B, C leaves B, C, and inserting at 2 gives B, C, A.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
    if (parent_) parent_->TouchSubtree();
    if (steppers_ > 0) scene_->OnStepOrderChanged();
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Such a move would close a loop of parents, cut off from the roots, in which the upward walks
    // would never end.
    if (newParent == this || (newParent && newParent->IsDescendantOf(this))) {
        Debug::Log("Node::SetParent: '" + name_ + "' cannot go under its own descendant");
        return;
    }
    if (newParent && newParent->scene_ != scene_) return;
    // Read now, because after the move these getters would answer for the new parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it =
        std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<Node> owned = std::move(*it);
    from.erase(it);
    if (parent_) parent_->TouchSubtree();
    if (newParent) newParent->TouchSubtree();
    // The whole subtree's count leaves the old ancestors and joins the new ones. This has to come
    // before parent_ is reassigned, while it still leads to the old chain.
    if (parent_) parent_->AddSteppers(-steppers_);
    if (newParent) newParent->AddSteppers(steppers_);
    parent_ = newParent;
    ++scene_->structureRevision_;
    (newParent ? newParent->children_ : scene_->roots_).push_back(std::move(owned));
    // Needs the new parent_ in place: it stamps that chain and drops the world values computed
    // under the old one.
    PlacementChanged();

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides axis by axis: a world scale of 6 under a parent scale of 2 gives 3. An axis the
        // parent scales to 0 gets 0, as no local scale could restore it.
        SetLocalScale(glm::vec3(ps.x != 0.0f ? worldScale.x / ps.x : 0.0f,
                                ps.y != 0.0f ? worldScale.y / ps.y : 0.0f,
                                ps.z != 0.0f ? worldScale.z / ps.z : 0.0f));
    }
    if (steppers_ > 0) scene_->OnStepOrderChanged();
    // Comes last because it may call OnEnable or OnDisable, which then see the node in its new
    // place.
    RefreshActiveInHierarchy();
}

void Node::PlacementChanged() {
    ++scene_->placementRevision_;
    placementStamp_ = ++scene_->placementStamps_;
    // The ancestors learn of it up to the first one already changed since the scene's last
    // mark: that one and all above it stand past every mark handed out, which is all a
    // reader asks. So a change costs a step or two, not a walk to the root.
    subtreePlacementStamp_ = placementStamp_;
    const std::uint64_t mark = scene_->placementMark_;
    // With the mark at 10, a parent at 8 and a grandparent at 12, the parent takes the new stamp
    // and the walk stops at the grandparent.
    for (Node* n = parent_; n && n->subtreePlacementStamp_ <= mark; n = n->parent_)
        n->subtreePlacementStamp_ = placementStamp_;
    InvalidateWorld();
}

void Node::InvalidateWorld() {
    // A wholly stale node has only wholly stale descendants, because computing a child's world
    // value refreshes one in its parent as well. The walk can stop here, and repeated moves
    // without a read between them cost little.
    if (stale_ == kStaleAll) return;
    stale_ = kStaleAll;
    for (auto& c : children_)
        c->InvalidateWorld();
}

glm::vec3 Node::localEulerAngles() const {
    return math::QuatToEuler(localRotation_);
}
void Node::SetLocalEulerAngles(glm::vec3 degrees) {
    Assign(localRotation_, math::EulerToQuat(degrees));
}

glm::vec3 Node::position() const {
    if (stale_ & kStalePosition) {
        worldPosition_ = parent_
                             ? glm::vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f))
                             : localPosition_;
        stale_ &= ~kStalePosition;
    }
    return worldPosition_;
}

void Node::SetPosition(glm::vec3 p) {
    Assign(localPosition_, parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p);
}

glm::quat Node::rotation() const {
    if (stale_ & kStaleRotation) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        stale_ &= ~kStaleRotation;
    }
    return worldRotation_;
}

void Node::SetRotation(glm::quat q) {
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // world one. Normalising keeps rounding errors from building up over repeated calls.
    Assign(localRotation_, glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q));
}

glm::vec3 Node::eulerAngles() const {
    return math::QuatToEuler(rotation());
}
void Node::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(math::EulerToQuat(degrees));
}

glm::vec3 Node::lossyScale() const {
    if (stale_ & kStaleScale) {
        // Multiplies axis by axis and leaves rotation out, so under a turned, unevenly scaled
        // parent it only approximates the scaling in localToWorld.
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        stale_ &= ~kStaleScale;
    }
    return worldScale_;
}

void Node::SetPositionAndRotation(glm::vec3 p, glm::quat q) {
    SetPosition(p);
    SetRotation(q);
}

glm::mat4 Node::localMatrix() const {
    // A point is scaled first, then rotated, then moved: without rotation, x = 1 with scale 2 and
    // position 5 lands at 7.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Node::localToWorld() const {
    if (stale_ & kStaleMatrix) {
        worldMatrix_ = parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
        stale_ &= ~kStaleMatrix;
        // Counts rebuilds rather than moves: several moves between two reads raise it once, and a
        // move nobody has read yet does not raise it.
        ++worldMatrixRevision_;
    }
    return worldMatrix_;
}

glm::mat4 Node::worldToLocal() const {
    if (stale_ & kStaleInverse) {
        inverseWorldMatrix_ = glm::inverse(localToWorld());
        stale_ &= ~kStaleInverse;
    }
    return inverseWorldMatrix_;
}

glm::vec3 Node::TransformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Node::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Node::TransformDirection(glm::vec3 local) const {
    // Uses rotation alone, so neither position nor scale affects the result.
    return rotation() * local;
}

void Node::AttachComponent(std::unique_ptr<Component> component, bool hasUpdate, bool hasLateUpdate,
                           bool hasStart) {
    // Refers to the object, not the pointer, so it stays valid once ownership moves into
    // components_.
    Component& c = *component;
    c.node_ = this;
    c.hasUpdate_ = hasUpdate;
    c.hasLateUpdate_ = hasLateUpdate;
    c.waitsForStart_ = hasStart || hasUpdate || hasLateUpdate;
    // Room for a few at once: most nodes get two or three components, which would otherwise
    // take as many allocations.
    if (components_.capacity() == 0) components_.reserve(kFirstCapacity);
    components_.push_back(std::move(component));
    if (Steps(c)) {
        AddSteppers(1);
        scene_->OnStepOrderChanged();
    }
    // A batch queues the component even on an inactive node. Outside a batch an inactive node
    // leaves it unwoken, and RefreshActiveInHierarchy wakes it when the node first becomes active.
    if (scene_->inCreationBatch())
        scene_->awakeQueue_.emplace_back(&c);
    else if (gate_.activeInHierarchy)
        scene_->WakeComponent(c);
}

}  // namespace engine

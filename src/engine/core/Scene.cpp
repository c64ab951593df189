#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/FrameTimings.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"

namespace engine {

Scene::Scene(Clock clock) {
    if (clock == Clock::Reset) Time::Reset();
}

Scene::~Scene() {
    // Routines first: their frames may hold handles into the tree, never the other way round.
    routines_.Clear();
    for (auto& root : roots_)
        root->MarkPendingDestroy();
    for (auto& root : roots_) {
        // OnDestroy of every component, deepest last, before any memory goes.
        std::vector<Node*> stack{root.get()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            for (auto& c : n->components_) {
                if (c->awoken_) c->OnDestroy();
            }
            for (auto& ch : n->children_)
                stack.push_back(ch.get());
        }
    }
    roots_.clear();
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    auto owned = std::unique_ptr<Node>(new Node(this, std::move(name)));
    Node* raw = owned.get();
    if (parent) {
        raw->parent_ = parent;
        if (parent->children_.capacity() == 0) parent->children_.reserve(Node::kFirstCapacity);
        parent->children_.push_back(std::move(owned));
        parent->TouchSubtree();
    } else {
        roots_.push_back(std::move(owned));
    }
    raw->RefreshActiveInHierarchy();
    return raw;
}

Node* Scene::FindRoot(std::string_view name) const {
    for (const auto& r : roots_) {
        if (r->name() == name) return r.get();
    }
    return nullptr;
}

Node* Scene::FindLastRoot(std::string_view name) const {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        if ((*it)->name() == name) return it->get();
    }
    return nullptr;
}

void Scene::Destroy(Node* node) {
    if (!node || node->gate_.pendingDestroy) return;
    node->MarkPendingDestroy();
    destroyNodes_.emplace_back(node);
}

void Scene::Destroy(Component* component) {
    if (!component || component->gate_.pendingDestroy) return;
    component->gate_.pendingDestroy = true;
    ++structureRevision_;
    destroyComponents_.emplace_back(component);
}

// The frame, top to bottom. The order is what the game relies on.
void Scene::RunFrame(float realDeltaSeconds, const std::function<void()>& draw) {
    Time::BeginFrame(realDeltaSeconds);
    FrameTimings::BeginFrame();
    // Answers from service threads land before anything reads the state they publish.
    {
        FrameTimingScope t("main-thread queue");
        MainThreadQueue::RunPending();
    }
    // Components created last frame (or before the first) start before their first step.
    {
        FrameTimingScope t("start");
        RunStartSteps();
    }
    {
        FrameTimingScope t("update");
        RunUpdateSteps();
    }
    // Routines go on after the per-frame steps, so they see this frame's movement.
    {
        FrameTimingScope t("routines");
        routines_.ResumeDue();
    }
    // The camera follows in the after-update step, after everything that moves has moved.
    {
        FrameTimingScope t("late update");
        RunLateUpdateSteps();
    }
    if (draw) {
        FrameTimingScope t("draw");
        draw();
    }
    // Last, because anything earlier in the frame may still look at a node it destroyed.
    FrameTimingScope t("destroy");
    DestroyPending();
}

void Scene::PoseDeferred() {
    std::vector<Node*> stack;
    for (auto& root : roots_)
        stack.push_back(root.get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->components_)
            c->PoseNow();
        for (auto& ch : n->children_)
            stack.push_back(ch.get());
    }
}

void Scene::RunStartSteps() {
    std::vector<Handle<Component>> due;
    due.swap(startQueue_);
    for (auto& h : due) {
        Component* c = h.get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->gate_.started || !c->isActiveAndEnabled() || c->gate_.pendingDestroy ||
            c->node_->gate_.pendingDestroy)
            continue;  // queued again when it becomes eligible
        c->gate_.started = true;
        c->Start();
    }
    KeepStorage(due, startQueue_);
}

void Scene::RunUpdateSteps() {
    if (stepListsDirty_) RebuildStepLists();
    // The lists are only rebuilt at the start of a phase, so they stay put while we walk them;
    // nothing is freed before the end of the frame, and components added meanwhile have not
    // started yet.
    const std::uint32_t due = Component::StepGate::Open().word();
    const std::uint16_t nodeDue = Node::StepGate::Open().word();
    for (Component* c : updateList_) {
        if (c->gate_.word() == due && c->node_->gate_.word() == nodeDue) c->Update();
    }
}

void Scene::RunLateUpdateSteps() {
    if (stepListsDirty_) RebuildStepLists();
    // Dormancy is for the update step only.
    const std::uint32_t due = Component::StepGate::Open().word();
    const std::uint16_t nodeDue = Node::StepGate::Open().word();
    for (Component* c : lateUpdateList_) {
        Component::StepGate gate = c->gate_;
        gate.updateDormant = false;
        if (gate.word() == due && c->node_->gate_.word() == nodeDue) c->LateUpdate();
    }
}

void Scene::RebuildStepLists() {
    updateList_.clear();
    lateUpdateList_.clear();
    for (auto& r : roots_)
        CollectStepLists(r.get());
    stepListsDirty_ = false;
}

void Scene::CollectStepLists(Node* node) {
    if (node->steppers_ == 0) return;  // most of a level: tiles, meshes, scenery
    for (auto& c : node->components_) {
        if (c->hasUpdate_) updateList_.push_back(c.get());
        if (c->hasLateUpdate_) lateUpdateList_.push_back(c.get());
    }
    for (auto& ch : node->children_)
        CollectStepLists(ch.get());
}

// A destroyed component leaves the step lists where it stands: the others keep their order,
// which is what a rebuild would give, without walking the scene again (effects and
// highlights come and go every few frames).
void Scene::DropFromStepLists(Component& c) {
    if (stepListsDirty_) return;  // the rebuild leaves it out
    auto drop = [&c](std::vector<Component*>& list) {
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    };
    if (c.hasUpdate_) drop(updateList_);
    if (c.hasLateUpdate_) drop(lateUpdateList_);
}

void Scene::DestroyPending() {
    if (destroyNodes_.empty() && destroyComponents_.empty()) return;
    std::vector<Handle<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& h : comps) {
        Component* c = h.get();
        if (!c) continue;
        if (c->awoken_) {
            if (c->gate_.enabled && c->node_->gate_.activeInHierarchy) c->OnDisable();
            c->OnDestroy();
        }
        if (Node::Steps(*c)) {
            c->node_->AddSteppers(-1);
            DropFromStepLists(*c);
        }
        auto& list = c->node_->components_;
        list.erase(
            std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
            list.end());
    }
    std::vector<Handle<Node>> nodes;
    nodes.swap(destroyNodes_);
    for (auto& h : nodes) {
        if (Node* n = h.get()) DestroyNow(n);  // empty when an ancestor went first
    }
    routines_.DropOrphans();
    // OnDestroy may have destroyed more; those go now too, not a frame later.
    if (!destroyNodes_.empty() || !destroyComponents_.empty()) DestroyPending();
}

void Scene::DestroyNow(Node* node) {
    std::vector<Node*> order;
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        for (auto& ch : n->children_)
            stack.push_back(ch.get());
    }
    for (Node* n : order) {
        for (auto& c : n->components_) {
            if (!c->awoken_) continue;
            if (c->gate_.enabled && n->gate_.activeInHierarchy) c->OnDisable();
            c->OnDestroy();
        }
    }
    auto& siblings = node->parent_ ? node->parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [node](const auto& p) { return p.get() == node; });
    if (node->parent_) node->parent_->TouchSubtree();
    if (node->steppers_ > 0) {
        if (node->parent_) node->parent_->AddSteppers(-node->steppers_);
        for (Node* n : order) {
            for (auto& c : n->components_) {
                if (Node::Steps(*c)) DropFromStepLists(*c);
            }
        }
    }
    if (it != siblings.end()) siblings.erase(it);  // frees the subtree
}

void Scene::QueueStart(Component& c) {
    if (c.gate_.started || c.startQueued_ || !c.waitsForStart_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Scene::WakeComponent(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (c.gate_.enabled && c.node_->gate_.activeInHierarchy && !c.gate_.pendingDestroy) {
        c.OnEnable();
        QueueStart(c);
    }
}

Scene::CreationBatch::CreationBatch(Scene& scene) : scene_(scene) {
    ++scene_.creationDepth_;
}

Scene::CreationBatch::~CreationBatch() {
    if (--scene_.creationDepth_ == 0) scene_.FinishCreationBatch();
}

void Scene::FinishCreationBatch() {
    std::vector<Handle<Component>> queue;
    queue.swap(awakeQueue_);
    for (auto& h : queue) {
        Component* c = h.get();
        // An inactive node wakes its components when it first becomes active.
        if (c && !c->awoken_ && c->node_->gate_.activeInHierarchy) WakeComponent(*c);
    }
    KeepStorage(queue, awakeQueue_);
}

// Hands a worked-off queue's storage back to the member it was taken from, unless that has
// filled again meanwhile: a level build runs hundreds of batches, and a queue that regrows
// from nothing each time costs more than the queueing.
void Scene::KeepStorage(std::vector<Handle<Component>>& done,
                        std::vector<Handle<Component>>& member) {
    if (!member.empty()) return;
    done.clear();
    member.swap(done);
}

}  // namespace engine

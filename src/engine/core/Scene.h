#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

/// The scene: ordered root nodes and the frame loop that steps their components.
class Scene {
  public:
    /// A game's scene starts the clock from zero; a scratch scene (an icon painted from a
    /// template) is built in the middle of a running game and must leave its clock alone.
    enum class Clock { Reset, Keep };
    Scene() : Scene(Clock::Reset) {}
    explicit Scene(Clock clock);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// A new active node under parent, or a new last root when parent is nullptr.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    const Node::ChildList& roots() const { return roots_; }
    /// First root with this exact name, or nullptr.
    Node* FindRoot(std::string_view name) const;
    /// Last root with this exact name, or nullptr.
    Node* FindLastRoot(std::string_view name) const;

    /// Destroys the node and everything under it at the end of the frame; until then it is
    /// still found but gets no more steps.
    void Destroy(Node* node);
    void Destroy(Component* component);

    /// One frame: hand-overs, start steps, per-frame steps, due routines, after-update steps,
    /// drawing (the callback), end-of-frame destruction.
    void RunFrame(float realDeltaSeconds, const std::function<void()>& draw = {});

    RoutineScheduler& routines() { return routines_; }

    /// Every component's PoseNow: before anything reads the whole scene's placement (a
    /// snapshot of it), so that poses put off while unseen stand where the frames put them.
    void PoseDeferred();

    /// Grows whenever any node's local placement or parent changes; caches of world
    /// positions compare it to know they still hold.
    std::uint64_t placementRevision() const { return placementRevision_; }
    /// A mark to hold Node::subtreePlacementStamp values against later: a subtree whose stamp
    /// is still at most the mark has had no placement or parent change below it since.
    std::uint64_t MarkPlacements() {
        placementMark_ = placementStamps_;
        return placementMark_;
    }
    /// Grows whenever a node changes parent or a component is taken off its node; caches of
    /// what depends on a node's ancestors and their components compare it.
    std::uint64_t structureRevision() const { return structureRevision_; }

    /// While one of these lives, creation steps wait until the outermost one ends, so that a
    /// template's components see the whole tree they were built in.
    class CreationBatch {
      public:
        explicit CreationBatch(Scene& scene);
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

      private:
        Scene& scene_;
    };

  private:
    friend class Node;
    friend class Component;

    void RunStartSteps();
    void RunUpdateSteps();
    void RunLateUpdateSteps();
    void DestroyPending();
    void RebuildStepLists();
    void CollectStepLists(Node* node);
    void DropFromStepLists(Component& c);
    void DestroyNow(Node* node);
    void FinishCreationBatch();
    static void KeepStorage(std::vector<Handle<Component>>& done,
                            std::vector<Handle<Component>>& member);

    // Called by nodes and components as their state changes.
    void QueueStart(Component& c);
    void WakeComponent(Component& c);
    // A component with a step was added, removed or moved in scene order.
    void OnStepOrderChanged() { stepListsDirty_ = true; }
    bool inCreationBatch() const { return creationDepth_ > 0; }

    Node::ChildList roots_;
    std::uint64_t placementRevision_ = 0;
    std::uint64_t placementStamps_ = 0;  // the last Node::placementStamp handed out
    std::uint64_t placementMark_ = 0;    // the last MarkPlacements value
    std::uint64_t structureRevision_ = 0;
    RoutineScheduler routines_;
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<Component>> awakeQueue_;
    std::vector<Handle<Node>> destroyNodes_;
    std::vector<Handle<Component>> destroyComponents_;
    std::vector<Component*> updateList_;
    std::vector<Component*> lateUpdateList_;
    bool stepListsDirty_ = true;
    int creationDepth_ = 0;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Node;
class Component;
namespace detail {
template <class T>
T* ComponentAs(Component* c);
}  // namespace detail
class Scene;

/// Behaviour attached to a node. The scene calls the lifecycle steps in this order: Awake (at
/// creation, or when the node first becomes active), OnEnable, Start (once, at the beginning of
/// the first frame in which the component is enabled on an active node), then Update and
/// LateUpdate every frame. Only enabled components on active nodes get steps.
class Component : public Object {
  public:
    ~Component() override;

    Node* node() const { return node_; }
    Scene* scene() const;

    bool enabled() const { return gate_.enabled; }
    /// Enabling or disabling runs OnEnable / OnDisable when the node is active.
    void SetEnabled(bool enabled);
    /// Enabled, awake and on a node that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Takes a routine that has already run up to its first wait and resumes it frame by frame
    /// until it ends, this component's node is destroyed or deactivated, or it is stopped.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    /// Ends every routine that this component started.
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Makes now the placements this component put off while nobody could see them (see
    /// Animator::SetPoseDeferred); nothing for most. Scene::PoseDeferred asks every component.
    virtual void PoseNow() {}

    /// Component of the same node, or nullptr.
    template <class T>
    T* GetComponent() const;

  protected:
    Component() = default;

    /// While set, the scene passes this component over in the update step. For a component
    /// that knows its Update would change nothing until something wakes it (which then clears
    /// it); its place in the step order stays, so waking it changes no one's order.
    void SetUpdateDormant(bool dormant) { gate_.updateDormant = dormant; }

  private:
    friend class Node;
    friend class Scene;
    friend class RoutineScheduler;
    template <class T>
    friend T* detail::ComponentAs(Component* c);

    // The flags that decide whether a listed component takes its per-frame steps, side by side
    // so that the scene's step loops test them with one compare: they visit every listed
    // component each frame, and most of those are passed over (dormant, or not yet started).
    struct StepGate {
        bool enabled = true;
        bool started = false;
        bool pendingDestroy = false;
        bool updateDormant = false;

        // The gate of a component that takes its steps.
        static StepGate Open() {
            return {
                .enabled = true, .started = true, .pendingDestroy = false, .updateDormant = false};
        }
        std::uint32_t word() const {
            std::uint32_t w;
            std::memcpy(&w, this, sizeof w);
            return w;
        }
    };
    static_assert(sizeof(StepGate) == sizeof(std::uint32_t));

    Node* node_ = nullptr;
    StepGate gate_;
    bool awoken_ = false;
    bool startQueued_ = false;
    bool hasUpdate_ = false;
    bool hasLateUpdate_ = false;
    // Has a start step, or per-frame steps that wait for it; a component with neither (a mesh,
    // a marker) never joins the start queue, where it would only be marked started.
    bool waitsForStart_ = true;
    // The type it was made as (see Node::AddComponent), so that a lookup of a final type is
    // one compare of addresses.
    const void* madeAs_ = nullptr;
    // Bumped whenever the node is deactivated or StopAllRoutines runs; a routine started under
    // an older epoch is over.
    std::uint32_t routineEpoch_ = 0;
};

}  // namespace engine

#include "engine/core/Node.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return node_->GetComponent<T>();
}

}  // namespace engine

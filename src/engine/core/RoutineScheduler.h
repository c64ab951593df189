#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

/// Holds the routines of one scene and resumes those that are due. A routine is dropped, its
/// frame destroyed with all its locals, as soon as its owner is gone, its owner's node is
/// inactive or destroyed, or it was stopped.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineId Add(Component& owner, Routine::Handle routine);
    void Stop(RoutineId id);
    /// Resumes every routine that is due this frame; routines started meanwhile wait for the
    /// next frame (they have already run their first step).
    void ResumeDue();
    /// Destroys the frames of routines whose owners can no longer run them.
    void DropOrphans();
    void Clear();
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Routine::Handle routine;
        Handle<Component> owner;
        std::uint32_t epoch = 0;
        RoutineId id = 0;
        bool stopped = false;
    };
    bool Runnable(const Entry& e) const;
    void Compact();

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    bool resuming_ = false;
};

}  // namespace engine

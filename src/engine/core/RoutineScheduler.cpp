#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Sums of float frame times drift a little; a wait that is due within this margin goes on.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineId RoutineScheduler::Add(Component& owner, Routine::Handle routine) {
    Entry e;
    e.routine = routine;
    e.owner = Handle<Component>(&owner);
    e.epoch = owner.routineEpoch_;
    e.id = nextId_++;
    entries_.push_back(e);
    return e.id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& e : entries_) {
        if (e.id == id) e.stopped = true;
    }
}

bool RoutineScheduler::Runnable(const Entry& e) const {
    if (e.stopped) return false;
    Component* owner = e.owner.get();
    if (!owner || owner->gate_.pendingDestroy || owner->routineEpoch_ != e.epoch) return false;
    Node* node = owner->node();
    return node->activeInHierarchy() && !node->pendingDestroy();
}

void RoutineScheduler::ResumeDue() {
    resuming_ = true;
    const std::int64_t frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    // Entries may be appended while we resume; only those present now are looked at, and they
    // are addressed by index because the vector may reallocate.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!Runnable(entries_[i])) continue;
        Routine::Handle h = entries_[i].routine;
        const auto& p = h.promise();
        if (frame < p.resumeFrame || now + kTimeEpsilon < p.resumeTime) continue;
        h.resume();
    }
    resuming_ = false;
    Compact();
}

void RoutineScheduler::DropOrphans() {
    Compact();
}

void RoutineScheduler::Compact() {
    // Frames are destroyed only here, never while one of them is running.
    if (resuming_) return;
    auto dead = [this](const Entry& e) { return e.routine.done() || !Runnable(e); };
    for (Entry& e : entries_) {
        if (dead(e)) {
            e.routine.destroy();
            e.routine = {};
        }
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.routine; }),
        entries_.end());
}

void RoutineScheduler::Clear() {
    // Destroying a frame can run destructors that start or stop routines; work on a copy.
    std::vector<Entry> all;
    all.swap(entries_);
    for (Entry& e : all)
        e.routine.destroy();
}

}  // namespace engine

/*
 * Turns raw pointer events into a per-frame touch list. BeginFrame has to run before a frame's
 * events reach Handle, since it drops finished touches and zeroes the deltas that Handle then
 * accumulates. The touch and source vectors share indices, so every insertion or removal touches
 * both.
 */
#include "engine/input/TouchTracker.h"

#include <cstddef>

namespace engine {

void TouchTracker::Reset() {
    touches_.clear();
    sources_.clear();
}

void TouchTracker::BeginFrame() {
    // Walking backwards keeps erasure simple: removing entry i shifts only later entries, which
    // were already visited.
    for (std::size_t i = touches_.size(); i-- > 0;) {
        Touch& t = touches_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        t.deltaPosition = glm::vec2(0.0f);
        // A tap that began and ended within the last frame gets its Ended phase now, and is erased
        // by the next call.
        if (sources_[i].endPending) {
            t.phase = TouchPhase::Ended;
            sources_[i].endPending = false;
        } else {
            t.phase = TouchPhase::Stationary;
        }
    }
}

// Finished touches hold their id until BeginFrame erases them, so a finger replacing a canceled
// touch 0 gets 1.
int TouchTracker::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Touch& t : touches_)
            used = used || t.fingerId == id;
        if (!used) return id;
    }
}

int TouchTracker::Find(std::int64_t source, std::int64_t finger) const {
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        const Source& s = sources_[i];
        const TouchPhase ph = touches_[i].phase;
        // Skipping finished and end-pending touches lets a second tap in the same frame start its
        // own entry.
        if (s.source == source && s.finger == finger && ph != TouchPhase::Ended &&
            ph != TouchPhase::Canceled && !s.endPending)
            return static_cast<int>(i);
    }
    return -1;
}

void TouchTracker::Handle(const Event& e) {
    const int i = Find(e.source, e.finger);
    if (e.kind == Kind::Down) {
        // A down for a finger we think is still down: the up got lost; start over.
        if (i >= 0) touches_[static_cast<std::size_t>(i)].phase = TouchPhase::Canceled;
        Touch t;
        t.fingerId = FreeFingerId();
        t.position = e.position;
        t.phase = TouchPhase::Began;
        touches_.push_back(t);
        sources_.push_back(Source{e.source, e.finger, false});
        return;
    }
    if (i < 0) return;  // a finger that went down before we listened
    Touch& t = touches_[static_cast<std::size_t>(i)];
    // Deltas add up across events: moves from 10 to 14 to 20 in one frame give 10.
    t.deltaPosition += e.position - t.position;
    t.position = e.position;
    switch (e.kind) {
        case Kind::Move:
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            break;
        case Kind::Cancel:
            // The platform took the touch (a system gesture): no swipe comes of it.
            t.phase = TouchPhase::Canceled;
            break;
        default:
            if (t.phase == TouchPhase::Began)
                sources_[static_cast<std::size_t>(i)].endPending = true;
            else
                t.phase = TouchPhase::Ended;
            break;
    }
}

}  // namespace engine

#pragma once

#include <deque>
#include <string>
#include <utility>

/// Short messages the player must see (progress restored, a save that failed), posted by any
/// part of the game and shown by the menus one at a time. Main thread only: a worker thread
/// posts through the frame's hand-over queue.
struct PlayerNotices {
    /// Queues one message; the same text already waiting is not queued twice.
    static void Post(std::string text) {
        for (const std::string& waiting : pending())
            if (waiting == text) return;
        pending().push_back(std::move(text));
    }
    /// The oldest waiting message, taken off the queue; empty when none waits.
    static std::string Take() {
        if (pending().empty()) return {};
        std::string text = std::move(pending().front());
        pending().pop_front();
        return text;
    }
    static bool Empty() { return pending().empty(); }
    static void Reset() { pending().clear(); }

  private:
    static std::deque<std::string>& pending() {
        static std::deque<std::string> queue;
        return queue;
    }
};

#include "engine/core/MainThreadQueue.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

Queue& TheQueue() {
    static Queue q;
    return q;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        batch.swap(q.work);
    }
    // Run outside the lock: the work may post more, which waits for the next frame.
    for (auto& w : batch)
        w();
}

void MainThreadQueue::Clear() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.work.clear();
}

}  // namespace engine

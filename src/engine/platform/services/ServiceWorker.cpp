#include "engine/platform/services/ServiceWorker.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Debug.h"

namespace engine {

ServiceWorker::ServiceWorker() : thread_([this] { Run(); }) {}

ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ServiceWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ServiceWorker::Drain() {
    std::unique_lock lock(mutex_);
    // The waiting thread runs what is queued itself rather than wait for the worker to wake:
    // one job at a time, whoever runs it, so the order stays the order of posting.
    while (!jobs_.empty() || busy_) {
        if (busy_)
            idle_.wait(lock, [this] { return !busy_; });
        else
            RunFront(lock);
    }
}

void ServiceWorker::RunFront(std::unique_lock<std::mutex>& lock) {
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    // An exception escaping the worker would end the process; a failed job is logged.
    try {
        job();
    } catch (const std::exception& e) {
        Debug::Log(std::string("Service worker: a job failed: ") + e.what());
    } catch (...) {
        Debug::Log("Service worker: a job failed");
    }
    lock.lock();
    busy_ = false;
    idle_.notify_all();
    if (!jobs_.empty()) wake_.notify_one();  // the worker may have slept through their posting
}

void ServiceWorker::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return !busy_ && (stopping_ || !jobs_.empty()); });
        if (jobs_.empty()) return;  // stopping, and nothing left to do
        RunFront(lock);
    }
}

}  // namespace engine

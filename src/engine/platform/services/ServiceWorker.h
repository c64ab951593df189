#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

/// One background thread that runs jobs in order, so that service answers come the way a real
/// service's do: later, and off the main thread. The destructor finishes the queued jobs.
class ServiceWorker {
  public:
    ServiceWorker();
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    /// Safe from any thread.
    void Post(std::function<void()> job);
    /// Blocks until every job posted so far has run (tests, shutdown, headless frames); runs
    /// them on the calling thread where the worker has not yet begun them.
    void Drain();

  private:
    void Run();
    // Runs the first queued job with the lock released; the lock is held on entry and exit.
    void RunFront(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine

#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

/// Writes the save file on a thread of its own, so that a frame never waits for the disk.
/// Writes happen in the order asked for; a request that comes while an older one still waits
/// replaces it, since only the newest values matter. Each write first keeps the file it
/// replaces as the backup, then replaces the file atomically.
class SaveWriter {
  public:
    struct Job {
        std::filesystem::path path;
        std::filesystem::path backup;  ///< empty: keep no backup
        std::vector<std::uint8_t> bytes;
    };
    /// Called on the writer's thread after each write: `error` is empty when the save was
    /// written, `backupError` when the backup was kept (a failed backup does not stop the save).
    using Done = std::function<void(const std::string& error, const std::string& backupError)>;

    explicit SaveWriter(Done done);
    /// Finishes the write in hand and the one waiting, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    /// Safe from any thread.
    void Request(Job job);
    /// Blocks until nothing is waiting or being written.
    void Wait();

  private:
    void Run();

    Done done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // started by the first Request, under the lock
};

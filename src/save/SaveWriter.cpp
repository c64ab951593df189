#include "save/SaveWriter.h"

#include <utility>

#include "save/SaveFileIo.h"

SaveWriter::SaveWriter(Done done) : done_(std::move(done)) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SaveWriter::Request(Job job) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(job);
        // The thread starts with the first write: a run that saves nothing (a scripted one, a
        // short one) neither makes it nor waits at exit for it to wake and stop.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void SaveWriter::Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || pending_; });
        if (!pending_) return;  // stopping, and nothing left to write
        Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        std::string error, backupError;
        if (!job.backup.empty()) SaveFileIo::KeepBackup(job.path, job.backup, backupError);
        SaveFileIo::WriteReplacing(job.path, job.bytes, error);
        if (done_) done_(error, backupError);
        lock.lock();
        busy_ = false;
        if (!pending_) idle_.notify_all();
    }
}

/*
 * Sends each line either to the shared stream and captures or to the HoldLines in force on the
 * calling thread. One mutex guards the shared state, while the held pointer is per thread and
 * needs no lock. Log and LogVerbose test held first, so a held line reaches no capture until
 * Replay passes it through them again.
 */
#include "engine/core/Debug.h"

#include <algorithm>
#include <mutex>

namespace engine::Debug {
namespace {

struct LogState {
    std::mutex mutex;  // lines may come from a service thread
    std::FILE* stream = stderr;
    bool verbose = false;
    std::vector<Capture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

// Where this thread's lines go instead of the log while a HoldLines lives on it.
thread_local std::vector<HoldLines::Line>* held = nullptr;

}  // namespace

void Log(std::string_view line) {
    if (held) {
        held->push_back({std::string(line), false});
        return;
    }
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.stream) {
        std::fwrite(line.data(), 1, line.size(), s.stream);
        std::fputc('\n', s.stream);
        std::fflush(s.stream);
    }
    for (Capture* c : s.captures)
        c->lines_.emplace_back(line);
}

void LogVerbose(std::string_view line) {
    if (held) {
        held->push_back({std::string(line), true});
        return;
    }
    LogState& s = State();
    {
        // This lock has to end before Log is called below: Log takes the same mutex, which is not
        // recursive, and would deadlock.
        std::lock_guard lock(s.mutex);
        if (!s.verbose) {
            for (Capture* c : s.captures)
                c->lines_.emplace_back(line);
            return;
        }
    }
    Log(line);  // the console and the captures alike
}

void SetVerbose(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.verbose = on;
}

bool Verbose() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.verbose;
}

void SetStream(std::FILE* stream) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.stream = stream;
}

Capture::Capture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Capture::~Capture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

bool Capture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

std::size_t Capture::Count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& l) {
        return l.find(text) != std::string::npos;
    }));
}

// Holders nest by remembering the one in force before them, so they must end on their own thread
// in the reverse order of their creation.
HoldLines::HoldLines() : outer_(held) {
    held = &lines_;
}

HoldLines::~HoldLines() {
    // Restored before the replay so that the lines reach the outer holder or the log. With held
    // still pointing at lines_, Replay would append to the very vector it walks.
    held = outer_;
    // Lines nobody took are logged now rather than lost.
    Replay(lines_);
}

std::vector<HoldLines::Line> HoldLines::Take() {
    std::vector<Line> out;
    out.swap(lines_);
    return out;
}

void HoldLines::Replay(const std::vector<Line>& lines) {
    for (const Line& l : lines) {
        if (l.verbose)
            LogVerbose(l.text);
        else
            Log(l.text);
    }
}

}  // namespace engine::Debug

#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// Where one frame's time went, in named parts (the simulation's phases, the draw, uploads to
/// the GPU, ...), for finding the frames that stall. Off by default; while off a timed scope
/// costs one test of a flag. Parts are timed on the main thread; a part timed twice in a
/// frame adds up, and a count beside each part says how many times it ran.
class FrameTimings {
  public:
    struct Part {
        const char* name;  ///< a string literal: parts are told apart by address
        double ms = 0.0;
        int count = 0;
        double slowestMs = 0.0;  ///< the longest single run of the part
    };

    static void SetEnabled(bool on);
    static bool enabled() { return enabled_; }
    /// Clears the parts for a new frame.
    static void BeginFrame();
    /// Adds ms to the part called name (a string literal) in this frame.
    static void Add(const char* name, double ms);
    /// The parts timed so far this frame, in the order they first ran.
    static const std::vector<Part>& parts() { return parts_; }
    /// Milliseconds of the part called name this frame; 0 when it did not run.
    static double Ms(const std::string& name);
    /// "name 1.23 ms, name x3 0.45 ms (slowest 0.30), ..." for a log line; parts under minMs
    /// are left out.
    static std::string Describe(double minMs = 0.0);

  private:
    static inline bool enabled_ = false;
    static inline std::vector<Part> parts_;
};

/// Times its own life into FrameTimings' part `name` (a string literal) when timing is on.
class FrameTimingScope {
  public:
    explicit FrameTimingScope(const char* name) : name_(FrameTimings::enabled() ? name : nullptr) {
        if (name_) start_ = std::chrono::steady_clock::now();
    }
    ~FrameTimingScope() {
        if (name_)
            FrameTimings::Add(name_, std::chrono::duration<double, std::milli>(
                                         std::chrono::steady_clock::now() - start_)
                                         .count());
    }
    FrameTimingScope(const FrameTimingScope&) = delete;
    FrameTimingScope& operator=(const FrameTimingScope&) = delete;

  private:
    const char* name_;
    std::chrono::steady_clock::time_point start_{};
};

}  // namespace engine

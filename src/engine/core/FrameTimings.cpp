/*
 * Sums timed runs by part for the current frame in one static list, which BeginFrame empties and
 * Describe turns into text.
 */
#include "engine/core/FrameTimings.h"

#include <cstdio>

namespace engine {

void FrameTimings::SetEnabled(bool on) {
    enabled_ = on;
    parts_.clear();
}

void FrameTimings::BeginFrame() {
    parts_.clear();
}

void FrameTimings::Add(const char* name, double ms) {
    // A frame has a dozen parts at most: a linear search beats a map here.
    for (Part& p : parts_) {
        // Compares addresses, not text: the same name at two addresses makes two parts, which Ms,
        // comparing text, adds together.
        if (p.name == name) {
            p.ms += ms;
            ++p.count;
            if (ms > p.slowestMs) p.slowestMs = ms;
            return;
        }
    }
    // The first run is also the slowest so far; runs of 2 and 3 ms end as ms 5, count 2, slowestMs
    // 3.
    parts_.push_back(Part{name, ms, 1, ms});
}

double FrameTimings::Ms(const std::string& name) {
    double ms = 0.0;
    for (const Part& p : parts_)
        if (name == p.name) ms += p.ms;
    return ms;
}

std::string FrameTimings::Describe(double minMs) {
    std::string out;
    for (const Part& p : parts_) {
        if (p.ms < minMs) continue;
        char buf[160];
        if (p.count > 1)
            std::snprintf(buf, sizeof buf, "%s x%d %.2f ms (slowest %.2f)", p.name, p.count, p.ms,
                          p.slowestMs);
        else
            std::snprintf(buf, sizeof buf, "%s %.2f ms", p.name, p.ms);
        if (!out.empty()) out += ", ";
        out += buf;
    }
    return out;
}

}  // namespace engine

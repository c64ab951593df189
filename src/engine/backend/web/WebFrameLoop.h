#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace engine {

class Backend;
class Scene;

/// The frames so far, for the page's measurements. A frame's work is input, update and drawing
/// as the page issues it (the browser composites and rasterises after it returns); its interval
/// is the time from the start of the frame before, which is what a player sees.
struct WebFrameStats {
    long long frames = 0;
    double totalMs = 0.0;
    double worstMs = 0.0;
    /// The page's clock (milliseconds since the page began to load) at the end of frame 1.
    double firstFrameAtMs = 0.0;
    /// The last kKept frames' work and intervals, oldest first from `next` on (a ring: a page
    /// runs for hours, a measurement for a minute or two).
    static constexpr std::size_t kKept = 8192;
    std::array<float, kKept> workMs{};
    std::array<float, kKept> intervalMs{};
    std::size_t next = 0;
};
const WebFrameStats& webFrameStats();

/// Makes each frame wait until the browser has drawn it (a pixel read back at its end), so that a
/// frame's work counts its drawing as the desktop's frame timings do. For measurements only:
/// a page that waits for its drawing cannot overlap it with the next frame.
void SetFinishEachFrame(bool on);

/// Runs a frame on every animation frame of the browser until the backend reports a quit or
/// keepGoing answers false, then calls finished. Returns at once: the browser owns the loop, so
/// scene, backend and the functions must outlive the page.
void RunWebFrameLoop(Scene& scene, Backend& backend, std::function<bool()> keepGoing,
                     std::function<void()> finished);

}  // namespace engine

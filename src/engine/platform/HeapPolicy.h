#pragma once

#include <cstddef>

namespace engine {

/// Readies the C library's heap for a drawing frame loop, where every frame allocates and
/// frees the same few megabytes (a software rasteriser's vertex and bin buffers above all)
/// and a new level's first frames allocate many more:
/// - blocks up to 32 MiB come from the heap rather than fresh mappings, and up to 64 MiB
///   freed at the heap's top stays mapped, so a frame does not map its buffers anew and fault
///   in every page each time;
/// - warmBytes of heap are touched now and handed back, so the frames that later grow the
///   heap that far find its pages already there.
/// Without either, a frame pays about a microsecond per 4 KiB page on the main thread: one to
/// two thousand pages in the frames where a level first draws. Call once, before the window
/// opens. Where the allocator has no such settings this does nothing.
void ReadyHeapForFrames(std::size_t warmBytes);

}  // namespace engine

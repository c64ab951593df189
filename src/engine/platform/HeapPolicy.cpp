#include "engine/platform/HeapPolicy.h"

#include <algorithm>
#include <cstdlib>  // brings in the C library's own macros, __GLIBC__ among them
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReadyHeapForFrames(std::size_t warmBytes) {
#if defined(__GLIBC__)
    // 32 MiB is the most glibc accepts for the mapping threshold on 64-bit. Setting either
    // value also turns off glibc's own adjustment of them, which only catches up after the
    // frames have already paid.
    constexpr std::size_t kMiB = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(32 * kMiB));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(64 * kMiB));
    warmBytes = std::min(warmBytes, 48 * kMiB);
    // In blocks far below the mapping threshold, so that they come from the heap, and all
    // held at once, so that the heap really grows; freed, they merge into its top, which the
    // trim threshold keeps.
    constexpr std::size_t kBlock = kMiB;
    std::vector<void*> blocks;
    blocks.reserve(warmBytes / kBlock + 1);
    for (std::size_t done = 0; done < warmBytes; done += kBlock) {
        auto* p = static_cast<volatile unsigned char*>(std::malloc(kBlock));
        if (!p) break;
        for (std::size_t i = 0; i < kBlock; i += 4096)
            p[i] = 0;
        blocks.push_back(const_cast<unsigned char*>(p));
    }
    for (void* p : blocks)
        std::free(p);
#else
    (void)warmBytes;
#endif
}

}  // namespace engine

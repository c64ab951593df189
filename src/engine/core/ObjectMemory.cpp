#include "engine/core/ObjectMemory.h"

namespace engine::ObjectMemory::detail {

constinit Pool pool{};

namespace {
// Large enough that a level build takes a handful, small enough that a scratch scene does not
// hold much it never uses.
constexpr std::size_t kBlockSize = 64 * 1024;
}  // namespace

void* AllocateSlow(std::size_t size) {
    if (!ENGINE_OBJECT_MEMORY_POOLED || size - 1 >= kLargest)
        return ::operator new (size, std::align_val_t{kAlignment});
    // The tail of the old block is too small for this piece; it stays unused, which costs less
    // than sorting it into the free lists.
    char* block = static_cast<char*>(::operator new (kBlockSize, std::align_val_t{kAlignment}));
    pool.cursor = block + (ClassOf(size) + 1) * kAlignment;
    pool.end = block + kBlockSize;
    return block;
}

}  // namespace engine::ObjectMemory::detail

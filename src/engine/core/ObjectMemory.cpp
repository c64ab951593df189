#include "engine/core/ObjectMemory.h"

#include <array>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_OBJECT_MEMORY_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_OBJECT_MEMORY_POOLED 0
#endif
#endif
#ifndef ENGINE_OBJECT_MEMORY_POOLED
#define ENGINE_OBJECT_MEMORY_POOLED 1
#endif

namespace engine::ObjectMemory {

namespace {

// Pieces are sized in steps of the alignment up to kLargest; anything bigger (a rare component
// with large tables) goes to the general heap.
constexpr std::size_t kLargest = 512;
constexpr std::size_t kClasses = kLargest / kAlignment;
// Large enough that a level build takes a handful, small enough that a scratch scene does not
// hold much it never uses.
constexpr std::size_t kBlockSize = 64 * 1024;

struct FreePiece {
    FreePiece* next;
};

struct Pool {
    std::array<FreePiece*, kClasses> freeLists{};
    char* cursor = nullptr;
    char* end = nullptr;
};

Pool& ThePool() {
    // Never destroyed, and its blocks never given back: objects held by other statics may be
    // freed after this would be.
    static Pool* pool = new Pool;
    return *pool;
}

constexpr std::size_t ClassOf(std::size_t size) {
    return (size + kAlignment - 1) / kAlignment - 1;
}

}  // namespace

void* Allocate(std::size_t size) {
    if (!ENGINE_OBJECT_MEMORY_POOLED || size == 0 || size > kLargest)
        return ::operator new (size, std::align_val_t{kAlignment});
    Pool& pool = ThePool();
    const std::size_t cls = ClassOf(size);
    if (FreePiece* piece = pool.freeLists[cls]) {
        pool.freeLists[cls] = piece->next;
        return piece;
    }
    const std::size_t rounded = (cls + 1) * kAlignment;
    if (static_cast<std::size_t>(pool.end - pool.cursor) < rounded) {
        // The tail of the old block is too small for this piece; it stays unused, which costs
        // less than sorting it into the free lists.
        char* block = static_cast<char*>(::operator new (kBlockSize, std::align_val_t{kAlignment}));
        pool.cursor = block;
        pool.end = block + kBlockSize;
    }
    void* p = pool.cursor;
    pool.cursor += rounded;
    return p;
}

void Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!ENGINE_OBJECT_MEMORY_POOLED || size == 0 || size > kLargest) {
        ::operator delete (p, std::align_val_t{kAlignment});
        return;
    }
    Pool& pool = ThePool();
    const std::size_t cls = ClassOf(size);
    auto* piece = static_cast<FreePiece*>(p);
    piece->next = pool.freeLists[cls];
    pool.freeLists[cls] = piece;
}

}  // namespace engine::ObjectMemory

#pragma once

#include <cstddef>
#include <new>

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

namespace engine {

/// Memory for the engine's many small, short-lived pieces: nodes, components and the lists
/// that hold them. A level build makes thousands of them, one at a time; taken one by one
/// from the general heap each costs a trip through its bins and lands wherever it fits.
/// Here they are cut in order from large blocks, and a freed piece goes on a list of its size
/// to be handed out again, so a build costs a few block allocations and lays a node, its
/// components and its lists side by side.
///
/// Main thread only, like the object table. Blocks are kept for the life of the process: what
/// one level gives back, the next one reuses. Under AddressSanitizer every piece comes from
/// the general heap instead, so a use after free is still caught.
namespace ObjectMemory {

inline constexpr std::size_t kAlignment = 16;

/// Storage for size bytes, aligned for any type of alignment up to kAlignment.
inline void* Allocate(std::size_t size);
/// Returns storage from Allocate; size must be the size it was asked for.
inline void Free(void* p, std::size_t size) noexcept;

namespace detail {

// Pieces are sized in steps of the alignment up to kLargest; anything bigger (a rare component
// with large tables) goes to the general heap.
inline constexpr std::size_t kLargest = 512;
inline constexpr std::size_t kClasses = kLargest / kAlignment;

struct FreePiece {
    FreePiece* next;
};
struct Pool {
    FreePiece* freeLists[kClasses];
    char* cursor;
    char* end;
};
// Constant-initialised and never destroyed: objects held by other statics may be freed at any
// point of the program's exit.
extern constinit Pool pool;

constexpr std::size_t ClassOf(std::size_t size) {
    return (size - 1) / kAlignment;
}
// A new block, or the general heap for a size outside the pieces.
void* AllocateSlow(std::size_t size);

}  // namespace detail

// Inline: every node, component and list of a level build comes through here.
void* Allocate(std::size_t size) {
    // size - 1 wraps for 0, which the general heap handles as well.
    if (!ENGINE_OBJECT_MEMORY_POOLED || size - 1 >= detail::kLargest)
        return ::operator new (size, std::align_val_t{kAlignment});
    detail::Pool& pool = detail::pool;
    const std::size_t cls = detail::ClassOf(size);
    if (detail::FreePiece* piece = pool.freeLists[cls]) {
        pool.freeLists[cls] = piece->next;
        return piece;
    }
    const std::size_t rounded = (cls + 1) * kAlignment;
    if (static_cast<std::size_t>(pool.end - pool.cursor) < rounded)
        return detail::AllocateSlow(size);
    void* p = pool.cursor;
    pool.cursor += rounded;
    return p;
}

void Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!ENGINE_OBJECT_MEMORY_POOLED || size - 1 >= detail::kLargest) {
        ::operator delete (p, std::align_val_t{kAlignment});
        return;
    }
    detail::Pool& pool = detail::pool;
    const std::size_t cls = detail::ClassOf(size);
    auto* piece = static_cast<detail::FreePiece*>(p);
    piece->next = pool.freeLists[cls];
    pool.freeLists[cls] = piece;
}

}  // namespace ObjectMemory

/// A standard allocator over ObjectMemory, for the lists of the scene tree and its components.
template <class T>
struct ObjectAllocator {
    using value_type = T;
    static_assert(alignof(T) <= ObjectMemory::kAlignment);

    ObjectAllocator() noexcept = default;
    template <class U>
    ObjectAllocator(const ObjectAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(ObjectMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ObjectMemory::Free(p, n * sizeof(T)); }

    template <class U>
    friend bool operator==(const ObjectAllocator&, const ObjectAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace engine

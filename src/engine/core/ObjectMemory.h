#pragma once

#include <cstddef>
#include <new>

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

/// Storage for size bytes, aligned for any type of alignment up to kAlignment.
void* Allocate(std::size_t size);
/// Returns storage from Allocate; size must be the size it was asked for.
void Free(void* p, std::size_t size) noexcept;

inline constexpr std::size_t kAlignment = 16;

}  // namespace ObjectMemory

/// A standard allocator over ObjectMemory, for the containers of the scene tree.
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

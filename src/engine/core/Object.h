#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/ObjectMemory.h"

namespace engine {

/// Identity of a live engine object: a slot in the object table plus the generation that the
/// slot had when the object took it. Ids are never reused while a handle could still hold them.
struct ObjectId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

/// Base of nodes and components. Registers itself in the object table so that weak handles can
/// tell whether it is still alive.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

    // Nodes and components come from the engine's object memory (see ObjectMemory.h). Deleting
    // through the base is sized by the virtual destructor, so the size is always the one made.
    static void* operator new(std::size_t size) { return ObjectMemory::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { ObjectMemory::Free(p, size); }
    // A type aligned beyond the pieces' alignment keeps to the general heap.
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);
    }

    /// The object with this id, or nullptr once it has been destroyed.
    static inline Object* Lookup(ObjectId id);
    /// Number of live objects (for leak checks in tests).
    static std::size_t LiveCount();

  private:
    ObjectId id_;
};

namespace detail {

struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// A view of the object table's slots for Lookup, kept by the table as it grows; zero before
// the first object, so that every id reads as empty.
struct ObjectSlots {
    const ObjectSlot* data;
    std::size_t size;
};
extern constinit ObjectSlots objectSlots;

}  // namespace detail

// Inline: every handle read comes through here. Slot 0 is never used, so a zero id is empty.
Object* Object::Lookup(ObjectId id) {
    const detail::ObjectSlots& slots = detail::objectSlots;
    if (id.slot == 0 || id.slot >= slots.size) return nullptr;
    const detail::ObjectSlot& s = slots.data[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace engine

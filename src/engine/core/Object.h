#pragma once

#include <cstddef>
#include <cstdint>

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

    /// The object with this id, or nullptr once it has been destroyed.
    static Object* Lookup(ObjectId id);
    /// Number of live objects (for leak checks in tests).
    static std::size_t LiveCount();

  private:
    ObjectId id_;
};

}  // namespace engine

#pragma once

#include <cstddef>

#include "engine/core/Object.h"

namespace engine {

/// A weak reference to a node or component. Reads as empty once its target is destroyed, so it
/// is the only way to keep a reference across frames.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id_(target ? target->id() : ObjectId{}) {}

    /// The target, or nullptr when it has been destroyed or was never set.
    T* get() const { return static_cast<T*>(Object::Lookup(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() { id_ = {}; }
    ObjectId id() const { return id_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

  private:
    ObjectId id_;
};

}  // namespace engine

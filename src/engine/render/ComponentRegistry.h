#pragma once

#include <algorithm>
#include <vector>

namespace engine {

/// Every live component of one kind, in creation order, for a renderer that must find them all
/// each frame without walking the scene. A component adds itself on construction and removes
/// itself on destruction, so the list never holds a dead one.
template <class T>
class ComponentRegistry {
  public:
    static const std::vector<T*>& all() { return items(); }
    static void Add(T* item) { items().push_back(item); }
    static void Remove(T* item) {
        auto& v = items();
        v.erase(std::remove(v.begin(), v.end(), item), v.end());
    }

  private:
    // Never destroyed, so a component that outlives static destruction (a scene held in a
    // static) can still remove itself.
    static std::vector<T*>& items() {
        static auto* list = new std::vector<T*>();
        return *list;
    }
};

}  // namespace engine

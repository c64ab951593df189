#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

/// Every live component of one kind, in creation order, for a renderer that must find them all
/// each frame without walking the scene. A component adds itself on construction and removes
/// itself on destruction, so the list never holds a dead one.
///
/// Removal is constant time: it leaves a hole that the next read of the list (or enough holes)
/// closes in one pass, so tearing down a board of many thousand meshes stays linear.
template <class T>
class ComponentRegistry {
  public:
    static const std::vector<T*>& all() {
        Lists& l = lists();
        if (l.holes > 0) l.Compact();
        return l.items;
    }
    static void Add(T* item) {
        Lists& l = lists();
        l.slots[item] = l.items.size();
        l.items.push_back(item);
    }
    static void Remove(T* item) {
        Lists& l = lists();
        auto it = l.slots.find(item);
        if (it == l.slots.end()) return;
        l.items[it->second] = nullptr;
        l.slots.erase(it);
        if (++l.holes * 2 > l.items.size()) l.Compact();
    }

  private:
    struct Lists {
        std::vector<T*> items;
        std::unordered_map<const T*, std::size_t> slots;
        std::size_t holes = 0;

        void Compact() {
            items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
            for (std::size_t i = 0; i < items.size(); ++i)
                slots[items[i]] = i;
            holes = 0;
        }
    };
    // Never destroyed, so a component that outlives static destruction (a scene held in a
    // static) can still remove itself.
    static Lists& lists() {
        static auto* l = new Lists();
        return *l;
    }
};

}  // namespace engine

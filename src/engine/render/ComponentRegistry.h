#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Every live component of one kind, in creation order, for a renderer that must find them all
/// each frame without walking the scene. A component adds itself on construction and removes
/// itself on destruction, so the list never holds a dead one. T is an engine object (every
/// component is): its object-table slot locates it in the list.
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
        const std::size_t slot = item->id().slot;
        if (slot >= l.where.size()) l.where.resize(std::max(slot + 1, 2 * l.where.size()), kNone);
        l.where[slot] = static_cast<std::uint32_t>(l.items.size());
        l.items.push_back(item);
    }
    static void Remove(T* item) {
        Lists& l = lists();
        const std::size_t slot = item->id().slot;
        if (slot >= l.where.size() || l.where[slot] == kNone) return;
        l.items[l.where[slot]] = nullptr;
        l.where[slot] = kNone;
        if (++l.holes * 2 > l.items.size()) l.Compact();
    }

  private:
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
    struct Lists {
        std::vector<T*> items;
        // By object-table slot (components are objects, and a live object's slot is its own):
        // where in items the component stands, or kNone. Four bytes an entry: the list spans
        // every object slot of the game, and a first level build fills it as it grows.
        std::vector<std::uint32_t> where;
        std::size_t holes = 0;

        void Compact() {
            items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
            for (std::size_t i = 0; i < items.size(); ++i)
                where[items[i]->id().slot] = static_cast<std::uint32_t>(i);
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

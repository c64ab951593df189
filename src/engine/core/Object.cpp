#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace detail {
constinit ObjectSlots objectSlots{nullptr, 0};
}  // namespace detail

namespace {

// The engine is single-threaded by contract (other threads hand work over through the main
// thread queue), so the table needs no lock.
struct ObjectTable {
    std::vector<detail::ObjectSlot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;

    ObjectTable() {
        // Room for a game's menus and a level at once: growing the table copies every slot.
        slots.reserve(std::size_t{1} << 15);
        slots.emplace_back();  // slot 0 is never used
    }
};

// Inline: every node and component is made and destroyed through here.
[[gnu::always_inline]] inline ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

}  // namespace

Object::Object() {
    ObjectTable& t = Table();
    std::uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
        detail::objectSlots = {t.slots.data(), t.slots.size()};
    }
    t.slots[slot].object = this;
    id_ = ObjectId{slot, t.slots[slot].generation};
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = Table();
    detail::ObjectSlot& s = t.slots[id_.slot];
    s.object = nullptr;
    ++s.generation;
    t.freeSlots.push_back(id_.slot);
    --t.live;
}

std::size_t Object::LiveCount() {
    return Table().live;
}

}  // namespace engine

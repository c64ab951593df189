#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// The engine is single-threaded by contract (other threads hand work over through the main
// thread queue), so the table needs no lock.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero id is always empty
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

ObjectTable& Table() {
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
        t.slots.push_back(Slot{});
    }
    t.slots[slot].object = this;
    id_ = ObjectId{slot, t.slots[slot].generation};
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = Table();
    Slot& s = t.slots[id_.slot];
    s.object = nullptr;
    ++s.generation;
    t.freeSlots.push_back(id_.slot);
    --t.live;
}

Object* Object::Lookup(ObjectId id) {
    const ObjectTable& t = Table();
    if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() {
    return Table().live;
}

}  // namespace engine

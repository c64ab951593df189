#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/render/ComponentRegistry.h"

namespace {

// Registered kinds are engine objects: the registry finds an item by its object-table slot.
struct Item : engine::Object {
    int n = 0;
};

}  // namespace

// Adds and removes in every pattern a board sees (one at a time, bursts, everything): the list
// always holds exactly the live items, in the order they were added.
TEST(ComponentRegistry, HoldsTheLiveItemsInCreationOrderThroughAnyRemovals) {
    using Registry = engine::ComponentRegistry<Item>;
    std::vector<Item> pool(400);
    std::vector<Item*> live;
    for (int i = 0; i < 400; ++i) {
        pool[static_cast<std::size_t>(i)].n = i;
        Registry::Add(&pool[static_cast<std::size_t>(i)]);
        live.push_back(&pool[static_cast<std::size_t>(i)]);
    }
    auto remove = [&](std::size_t at) {
        Registry::Remove(live[at]);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // One in two, read after each removal; then a burst of 150 unread; then the rest.
    for (std::size_t at = 0; at < live.size(); at += 2) {
        remove(at);
        ASSERT_EQ(Registry::all(), live);
    }
    for (int k = 0; k < 150; ++k)
        remove(live.size() / 2);
    Registry::Remove(&pool[0]);  // already gone: nothing happens
    EXPECT_EQ(Registry::all(), live);
    while (!live.empty())
        remove(live.size() - 1);
    EXPECT_TRUE(Registry::all().empty());
}

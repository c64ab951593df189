#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/SmallList.h"

// The list must read the same whichever side of its inline capacity it lives on, and keep its
// values across every move between the two.
TEST(SmallList, KeepsItsValuesAcrossTheInlineAndHeapParts) {
    using List = SmallList<int, 2>;
    List list(2, 7);
    EXPECT_EQ(list, (std::vector<int>{7, 7}));
    list.push_back(8);  // outgrows the inline part
    list.push_back(9);
    EXPECT_EQ(list, (std::vector<int>{7, 7, 8, 9}));
    list[1] = 5;
    list.resize(1);  // back inline
    EXPECT_EQ(list, (std::vector<int>{7}));
    list.resize(3, 4);
    EXPECT_EQ(list, (std::vector<int>{7, 4, 4}));
    list.resize(2);
    list.resize(4);  // grown entries are value-initialised, not left from before
    EXPECT_EQ(list, (std::vector<int>{7, 4, 0, 0}));

    for (const List& source : {List{1}, List{1, 2, 3}}) {
        List copy = source;
        EXPECT_EQ(copy, source);
        List moved = std::move(copy);
        EXPECT_EQ(moved, source);
        EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): documented state
        copy = moved;
        moved = List{};
        EXPECT_EQ(copy, source);
        EXPECT_TRUE(moved.empty());
    }

    const std::vector<int> five{1, 2, 3, 4, 5};
    List assigned(3, 0);
    assigned.assign(five.begin(), five.end());
    EXPECT_EQ(assigned, five);
    EXPECT_EQ(assigned.ToVector(), five);
    EXPECT_FALSE(assigned == (std::vector<int>{1, 2, 3, 4}));
    assigned.clear();
    EXPECT_TRUE(assigned.empty());
}

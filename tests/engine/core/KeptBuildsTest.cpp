/*
 * Checks that a kept value is built on first use, shared by later calls, and built anew after a
 * global forget.
 */
#include "engine/core/KeptBuilds.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KeptBuilds, AValueIsMadeOnceUntilEverythingIsForgotten) {
    static engine::KeptBuild<std::shared_ptr<int>> kept;
    int made = 0;
    // Each build holds the next number, so the value names its build: 1, then 2, then 3.
    const auto make = [&made] { return std::make_shared<int>(++made); };
    const std::shared_ptr<int> first = kept.Get(make);
    EXPECT_EQ(kept.Get(make), first);
    EXPECT_EQ(made, 1);

    engine::KeptBuilds::ForgetAll();
    EXPECT_EQ(first.use_count(), 1) << "the keeper no longer holds it";
    const std::shared_ptr<int> second = kept.Get(make);
    EXPECT_EQ(*second, 2);
    EXPECT_EQ(kept.Get(make), second);

    // Forgotten again (twice over), it is made again.
    engine::KeptBuilds::ForgetAll();
    engine::KeptBuilds::ForgetAll();
    EXPECT_EQ(*kept.Get(make), 3);
    EXPECT_EQ(made, 3);
}

}  // namespace

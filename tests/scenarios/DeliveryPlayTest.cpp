#include <gtest/gtest.h>

#include <string>

#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using testing_support::HeadlessRun;
using testing_support::TempDir;

// The street test level: three sections joined by two coaster pieces (an S-bend and a loop),
// a third piece into the delivery street, five packages on the way.
TEST(DeliveryPlay, TheStreetLevelIsPlayedFromTheFirstSwipeToTheDance) {
    TempDir dir;
    const std::string script =
        "4.5 swipe right\n"  // along the first row, over a package
        "5.3 swipe up\n"     // up the column and onto the S-bend
        "8.5 swipe up\n"     // second section: up, left, up onto the loop
        "9.3 swipe left\n"
        "10.1 swipe up\n"
        "15.7 swipe up\n";  // third section, onto the last piece and into the street
    const HeadlessRun run = HeadlessRun::Run(
        dir.path(), "--seconds 25.5 --levels '" PARCELHOP_SOURCE_DIR "/assets/levels/delivery'",
        script);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const auto& s = run.state;
    EXPECT_EQ(s["level"], "LevelDelivery");
    EXPECT_EQ(s["activeSection"], 3);
    const auto& p = s["player"];
    EXPECT_EQ(p["packagesHeld"], 0);
    EXPECT_EQ(p["packagesDelivered"], 5);
    EXPECT_EQ(p["animatorState"], "Dance");
    EXPECT_EQ(p["underPlayerControl"], false);
    EXPECT_EQ(s["menus"]["endLevel"], true);

    // Every section reported in order, the street's delivery closing the level with the count.
    std::size_t at = 0;
    for (const char* line :
         {"Level 1 Sec 1 started", "Level 1 Sec 1 completed", "Level 1 Sec 2 started",
          "Level 1 Sec 2 completed", "Level 1 Sec 3 started", "Level 1 Sec 3 completed",
          "Delivery: 5 packages delivered, the level ends"}) {
        const std::size_t found = run.log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.log;
        at = found;
    }
    EXPECT_FALSE(run.Logged("Sec 4"));
    EXPECT_FALSE(run.Logged("no track"));
}

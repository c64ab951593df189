#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/ShippedAssets.h"
#include "engine/platform/Application.h"
#include "support/GameScene.h"

using content::ShippedAssets;
namespace fs = std::filesystem;

TEST(ShippedAssets, FoundBesideTheExecutableAboveItOrInTheInstallLayout) {
    testing_support::TempDir dir;
    const fs::path root = dir.path();
    auto shipAt = [](const fs::path& assets) {
        // The folders must exist first: ofstream does not create directories, and its failure to
        // open would pass unnoticed here.
        fs::create_directories(assets / "levels");
        std::ofstream(assets / "levels" / "orders.json") << "{}";
    };
    shipAt(root / "unpacked" / "assets");
    shipAt(root / "prefix" / "share" / "parcelhop" / "assets");
    shipAt(root / "build" / "assets");
    fs::create_directories(root / "unpacked");
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "build" / "tests");
    fs::create_directories(root / "moved");

    EXPECT_EQ(ShippedAssets::Find(root / "unpacked"), root / "unpacked" / "assets");
    EXPECT_EQ(ShippedAssets::Find(root / "prefix" / "bin"),
              root / "prefix" / "share" / "parcelhop" / "assets");
    // Nothing lies beside build/tests, so the match comes from one level up.
    EXPECT_EQ(ShippedAssets::Find(root / "build" / "tests"), root / "build" / "assets");
    // The "moved" folder holds no assets, and none lie directly under its parent either.
    EXPECT_TRUE(ShippedAssets::Find(root / "moved").empty());
    EXPECT_TRUE(ShippedAssets::Find("").empty());
    // A folder named assets without the level orders is someone else's.
    fs::create_directories(root / "other" / "assets" / "levels");
    EXPECT_TRUE(ShippedAssets::Find(root / "other").empty());
}

TEST(ShippedAssets, TheBuildTreeIsLaidOutLikeAnUnpackedGame) {
    EXPECT_FALSE(engine::Application::executableDirectory().empty());
    const fs::path levels = ShippedAssets::LevelsDir();
    ASSERT_FALSE(levels.empty());
    // Canonical paths resolve links and relative parts, so the two may be spelled differently as
    // long as they name the same folder.
    EXPECT_EQ(fs::canonical(levels), fs::canonical(PARCELHOP_SOURCE_DIR "/assets/levels"));
}

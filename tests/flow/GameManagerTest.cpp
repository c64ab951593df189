/*
 * Runs whole game scenes through start-up, restart and level change, and checks the level tree,
 * the tile lists, the loading screen and the save file that result. Each scene gets a temporary
 * directory of its own, so no save carries over from one test to the next. Frames steps a number
 * of frames, while RunUntil runs on to an absolute time, so the times within a test must rise.
 * Setting remoteConfigFetched after the scene is built and before its first frame skips the
 * two-second wait for the remote configuration.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analytics/FirebaseRemoteConfigManager.h"
#include "common/VolatileGameValues.h"
#include "engine/core/Debug.h"
#include "level/LevelSaveLoad.h"
#include "menus/GameMenuManager.h"
#include "menus/LoadingScreenManager.h"
#include "menus/MessageMenuManager.h"
#include "menus/StartLevelMenuManager.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"
#include "support/GameScene.h"
#include "terrain/TerrainCreator.h"

using testing_support::GameScene;
using testing_support::TempDir;

namespace {

// Binary mode keeps the bytes exactly as stored, so two results can be compared to show that a
// save was not rewritten with other content.
std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The loading screen is reached through the menu manager's own reference, the same node the game
// fades, and not by a search for its name.
LoadingScreenManager* Loading(const GameScene& g) {
    return g.On<GameMenuManager>("OverlayCanvas")
        ->loadingScreen->GetComponent<LoadingScreenManager>();
}

// The parent is the 1-based place of another record in the same list, and 0 means no parent.
// Inserting a record therefore shifts the number of each one after it.
LevelObjectInfo Record(LevelObjectType type, std::int32_t parent, std::string name,
                       glm::vec3 p = glm::vec3(0.0f), const char* tag = "Untagged") {
    LevelObjectInfo r;
    r.levelObjectType = type;
    r.parentReferenceID = parent;
    r.name = std::move(name);
    r.position = p;
    r.tagName = tag;
    return r;
}

}  // namespace

TEST(GameManager, ResolutionIsLoweredToTheTargetPixelCountOnLargerScreens) {
    struct Case {
        int w, h, expectW, expectH;
        bool lowered;
    };
    // The limit is 921600 pixels, which is 1280 x 720, and a screen of exactly that size is left
    // alone. Above it both sides are multiplied by limit / pixels, not by its square root: 1920 x
    // 1080 has 2073600 pixels, the ratio is 0.444, and the result is 853 x 480. One extra row is
    // enough to trigger it: 1280 x 721 becomes 1278 x 720.
    for (const Case& c : {Case{1280, 720, 1280, 720, false}, Case{720, 1280, 720, 1280, false},
                          Case{1280, 721, 1278, 720, true}, Case{1920, 1080, 853, 480, true},
                          Case{1080, 1920, 480, 853, true}, Case{540, 960, 540, 960, false}}) {
        const auto r = GameManager::LoweredResolution(c.w, c.h);
        EXPECT_EQ(r.width, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expectH) << c.w << "x" << c.h;
        EXPECT_EQ(r.lowered, c.lowered) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.pixelScale, c.lowered ? 921600.0f / float(c.w * c.h) : 1.0f);
    }
}

TEST(GameManager, TheScreenIsLoweredOneFrameAfterStart) {
    TempDir dir;
    // The size has to be in place before the scene is built, since the scene reads it while
    // starting.
    engine::Screen::SetSize(1920, 1080);
    GameScene g(dir.path());
    // The first frame still shows the full size; the change arrives with the second one.
    g.Frames(1);
    EXPECT_EQ(engine::Screen::width(), 1920);
    g.Frames(1);
    EXPECT_EQ(engine::Screen::width(), 853);
    EXPECT_EQ(engine::Screen::height(), 480);
    EXPECT_TRUE(engine::Screen::fullScreen());
    EXPECT_FLOAT_EQ(VolatileGameValues::pixelScale, 921600.0f / 2073600.0f);
    // The screen is static state shared by the tests in this program, so the lowered size must not
    // outlive this test.
    engine::Screen::Reset();
}

TEST(GameManager, ANewInstallSavesLevelOneAndLoadsItOnceTheRemoteWaitRunsOut) {
    TempDir dir;
    // The capture is opened before the scene so that it also holds lines logged during
    // construction and the first frame.
    engine::Debug::Capture log;
    GameScene g(dir.path());
    g.Frames(1);
    // Saving finishes in the background, so the file may be looked for only after the pending
    // writes are done.
    LoadSaveGame::WaitForWrites();
    EXPECT_TRUE(std::filesystem::exists(LoadSaveGame::SaveFilePath()));
    EXPECT_EQ(log.Count("Saved game: NewInstall"), 1u);
    EXPECT_TRUE(VolatileGameValues::playerDataLoaded);
    EXPECT_EQ(g.game->levelNumber, 1);
    EXPECT_EQ(GameValues::instance->startingAppRev, engine::Application::version());

    // The two times bracket the two-second wait: nothing has begun at 1.95, and by 2.1 loading has
    // started without a fetched configuration.
    g.RunUntil(1.95);
    EXPECT_EQ(log.Count("Remote Config: start level loading"), 0u);
    g.RunUntil(2.1);
    EXPECT_EQ(log.Count("Remote Config: start level loading without fetch"), 1u);
    EXPECT_EQ(log.Count("Level 1 Sec 1 started"), 1u);
    // The level is announced as started before its nodes are checked; these frames give it time to
    // be built.
    g.Frames(3);
    ASSERT_NE(g.TopLevel(), nullptr);
    EXPECT_EQ(g.TopLevel()->name(), "Level1");
    EXPECT_EQ(g.game->walkableTiles.size(), 3u);
}

TEST(GameManager, AFetchedConfigurationLoadsAtOnceAndTheLoadingScreenWaitsTwoSeconds) {
    TempDir dir;
    engine::Debug::Capture log;
    GameScene g(dir.path());
    // With the flag already set, the first frame starts loading at once instead of waiting.
    FirebaseRemoteConfigManager::instance->remoteConfigFetched = true;
    g.Frames(1);
    EXPECT_EQ(log.Count("Remote Config: start level loading with fetch"), 1u);
    EXPECT_EQ(log.Count("Level 1 Sec 1 started"), 1u);
    g.Frames(3);
    ASSERT_NE(g.TopLevel(), nullptr);
    EXPECT_FALSE(g.game->walkableTiles.empty());

    LoadingScreenManager* loading = Loading(g);
    // The level is built long before this, yet the screen stays fully opaque until two seconds
    // have passed. The fade is under way at 2.2 and over by 3.2, when the screen is hidden as
    // well.
    g.RunUntil(1.95);
    EXPECT_FALSE(loading->activeTransition);
    EXPECT_EQ(loading->imagesAlpha, 1.0f);
    g.RunUntil(2.2);
    EXPECT_TRUE(loading->activeTransition);
    g.RunUntil(3.2);
    EXPECT_FALSE(loading->activeTransition);
    EXPECT_FALSE(loading->shown());
}

TEST(GameManager, EverySectionListEndsWithTheBridgeTilesInTheSameOrder) {
    // 1 top, 2 S0 {3 A, 4 B, 5 grass, 6 coaster}, 7 S1 {8 D, 9 grass, 10 coaster},
    // 11 a plain container {12 E}.
    GameLevel level;
    auto& l = level.levelObjectList;
    l.push_back(Record(LevelObjectType::topLevelContainer, 0, "Level1"));
    l.push_back(Record(LevelObjectType::section, 1, "S0"));
    l.push_back(Record(LevelObjectType::walkTile, 2, "A", {0, 0, 0}, "WalkableCube"));
    l.push_back(Record(LevelObjectType::walkTile, 2, "B", {0, 0, 1}, "WalkableCube"));
    l.push_back(Record(LevelObjectType::grassTile, 2, "G0", {1, 0, 0}, "TerrainTile"));
    l.push_back(Record(LevelObjectType::coasterPath, 2, "C1", {0, 0, 2}, "CoasterBridge"));
    l.push_back(Record(LevelObjectType::section, 1, "S1", {0, 0, 8}));
    l.push_back(Record(LevelObjectType::walkTile, 7, "D", {0, 0, 8}, "WalkableCube"));
    l.push_back(Record(LevelObjectType::grassTile, 7, "G1", {1, 0, 8}, "TerrainTile"));
    l.push_back(Record(LevelObjectType::coasterPath, 7, "C2", {0, 0, 9}, "CoasterBridge"));
    l.push_back(Record(LevelObjectType::container, 1, "Street", {0, 0, 20}));
    l.push_back(Record(LevelObjectType::walkTile, 11, "E", {0, 0, 20}, "WalkableCube"));

    TempDir dir;
    GameScene g(dir.path());
    // Replacing the loader's list before the first frame makes level 1 the hand-made one above.
    g.On<LevelSaveLoad>("SaveLoadLevels")->loadGameLevels0 = {
        std::make_shared<const GameLevel>(level)};
    FirebaseRemoteConfigManager::instance->remoteConfigFetched = true;
    g.Frames(4);

    engine::Node* top = g.TopLevel();
    ASSERT_NE(top, nullptr);
    // Tiles that share a name are told apart by their parent, and a handle whose node has been
    // destroyed reads as "gone" instead of being followed.
    auto names = [](const GameManager::TileList& list) {
        std::vector<std::string> out;
        for (const auto& h : list)
            out.push_back(h ? h->parent()->name() + "/" + h->name() : "gone");
        return out;
    };
    // Bridge tiles follow the order of the coaster records, start before end, whichever section
    // they belong to.
    const std::vector<std::string> bridge{"C1/StartPath", "C1/EndPath", "C2/StartPath",
                                          "C2/EndPath"};
    // The list is taken by value, so the shared bridge tail is appended to a copy.
    auto with = [&](std::vector<std::string> own) {
        own.insert(own.end(), bridge.begin(), bridge.end());
        return own;
    };
    ASSERT_EQ(g.game->walkableTiles.size(), 3u);
    // A section's own coaster tiles appear twice: once among its own tiles and again in the shared
    // tail. For S0 that makes four own entries plus four bridge entries, eight in all.
    EXPECT_EQ(names(g.game->walkableTiles[0]),
              with({"S0/A", "S0/B", "C1/StartPath", "C1/EndPath"}));
    EXPECT_EQ(names(g.game->walkableTiles[1]), with({"S1/D", "C2/StartPath", "C2/EndPath"}));
    // A plain container gets a walkable list, and the bridge tail with it, but no terrain list, so
    // there are three of the one and two of the other.
    EXPECT_EQ(names(g.game->walkableTiles[2]), with({"Street/E"}));

    ASSERT_EQ(g.game->terrainTiles.size(), 2u);
    EXPECT_EQ(names(g.game->terrainTiles[0]), std::vector<std::string>{"S0/G0"});
    EXPECT_EQ(names(g.game->terrainTiles[1]), std::vector<std::string>{"S1/G1"});
    for (int k = 0; k < 2; ++k) {
        engine::Node* section = top->child(static_cast<std::size_t>(k));
        auto* terrain = section->GetComponent<TerrainCreator>();
        EXPECT_EQ(terrain->sectionNum, k);
        EXPECT_EQ(terrain->terrainTilesInThisSection,
                  g.game->terrainTiles[static_cast<std::size_t>(k)]);
        engine::Node* holder = section->FindChild("TerrainContainer");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->position(), glm::vec3(0));
    }
    EXPECT_EQ(top->FindChild("Street")->FindChild("TerrainContainer"), nullptr);
}

TEST(GameManager, ARestartRebuildsTheSameLevelAndLeavesTheSaveAlone) {
    TempDir dir;
    GameScene g(dir.path());
    FirebaseRemoteConfigManager::instance->remoteConfigFetched = true;
    g.RunUntil(3.5);
    // A handle turns false once its node is destroyed, which lets the test see when the old level
    // goes. A raw pointer could not show that.
    engine::Handle<engine::Node> before = g.TopLevel();
    ASSERT_TRUE(before);
    LoadSaveGame::WaitForWrites();
    const std::string saved = FileBytes(LoadSaveGame::SaveFilePath());
    auto* menus = g.On<GameMenuManager>("OverlayCanvas");
    // The swipe closes the start menu, so finding it open later proves that the restart brought it
    // back.
    menus->PlayerGameSwipe();
    EXPECT_FALSE(menus->startMenu()->menuShowing);

    g.game->GoToNextLevel(false);
    LoadingScreenManager* loading = Loading(g);
    EXPECT_TRUE(loading->activeTransition);
    // The restart began at 3.5 and the fade-in takes about a second, so the old level is swapped
    // between 4.4 and 4.6.
    g.RunUntil(4.4);
    EXPECT_TRUE(before);  // behind the loading screen until its fade-in ends
    g.RunUntil(4.6);
    EXPECT_FALSE(before);
    ASSERT_NE(g.TopLevel(), nullptr);
    EXPECT_EQ(g.TopLevel()->name(), "Level1");
    EXPECT_TRUE(menus->startMenu()->menuShowing);
    g.RunUntil(8.0);
    EXPECT_FALSE(loading->shown());
    EXPECT_EQ(g.game->levelNumber, 1);
    LoadSaveGame::WaitForWrites();
    EXPECT_EQ(FileBytes(LoadSaveGame::SaveFilePath()), saved);
}

TEST(GameManager, MovingOnSavesTheLevelAndPastTheLastTheOldLevelStaysAndTheRateMessageShows) {
    TempDir dir;
    GameScene g(dir.path());
    FirebaseRemoteConfigManager::instance->remoteConfigFetched = true;
    auto* loader = g.On<LevelSaveLoad>("SaveLoadLevels");
    loader->loadGameLevels0.resize(2);  // the shipped levels 1 and 2 only
    g.RunUntil(3.5);

    g.game->GoToNextLevel(true);
    g.RunUntil(8.0);
    ASSERT_NE(g.TopLevel(), nullptr);
    EXPECT_EQ(g.TopLevel()->name(), "Level2");
    EXPECT_EQ(g.game->levelNumber, 2);
    EXPECT_EQ(LoadSaveGame::LoadGameData()->savedLevelNumber, 2);
    auto* menus = g.On<GameMenuManager>("OverlayCanvas");
    EXPECT_FALSE(menus->messageMenu()->isOpen());

    // Level 2 is the last one in the list, so the next step finds nothing to build. The handle
    // shows that the same node is kept, not an equal copy.
    engine::Handle<engine::Node> standing = g.TopLevel();
    g.game->GoToNextLevel(true);
    g.RunUntil(13.0);
    EXPECT_TRUE(standing);
    EXPECT_EQ(g.TopLevel(), standing.get());
    // Although the old level stays in view, its tile lists are emptied, and the level number still
    // moves on to 3 and is saved.
    EXPECT_TRUE(g.game->walkableTiles.empty());
    EXPECT_TRUE(menus->messageMenu()->isOpen());
    EXPECT_EQ(menus->messageMenu()->message(), MessageMenuMessage::Rate);
    EXPECT_EQ(g.game->levelNumber, 3);
    EXPECT_EQ(LoadSaveGame::LoadGameData()->savedLevelNumber, 3);
    EXPECT_FALSE(Loading(g)->shown());
}

TEST(GameManager, TheTimeScaleComesBackEveryFrame) {
    TempDir dir;
    GameScene g(dir.path());
    g.Frames(1);
    // Nothing but the next frame may restore the scale, so a pause made this way lasts no longer
    // than one frame.
    engine::Time::SetTimeScale(0.0f);
    g.Frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

/*
 * Checks the path of a level from its records or asset file to nodes in a scene. A load request
 * marks the standing level for removal in the frame it is made, and the new nodes appear in the
 * next one, so the tests run a frame after LoadInFrame before they look at the new tree. Levels
 * come either from lists in memory or from the files LevelOrders names, which are read when first
 * asked for or ahead of that. Handles show whether a node is still alive, and a captured log shows
 * what was reported and how often.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Debug.h"
#include "engine/math/Euler.h"
#include "level/LevelAssetFile.h"
#include "level/LevelOrders.h"
#include "level/SaveLevelObject.h"
#include "objects/PaintCanController.h"
#include "objects/SwitchController.h"
#include "player/PlayerController.h"
#include "support/FakeServices.h"
#include "support/LevelScene.h"
#include "terrain/TerrainCreator.h"

using testing_support::LevelScene;
using testing_support::Share;

namespace {

// The parent number counts records from 1, in list order, and 0 means no parent. Fields not passed
// in keep LevelObjectInfo's defaults, so a test sets only what it checks.
LevelObjectInfo Record(LevelObjectType type, std::int32_t parent, std::string name,
                       glm::vec3 position = glm::vec3(0.0f)) {
    LevelObjectInfo r;
    r.levelObjectType = type;
    r.parentReferenceID = parent;
    r.name = std::move(name);
    r.position = position;
    return r;
}

// A top-level container (ref 1, colour as given), a section (ref 2) and `tiles` walk tiles.
GameLevel SmallLevel(const std::string& topName, int tiles = 2,
                     InteractiveColors color = InteractiveColors::red) {
    GameLevel level;
    LevelObjectInfo top = Record(LevelObjectType::topLevelContainer, 0, topName);
    top.playerColor = color;
    level.levelObjectList.push_back(top);
    level.levelObjectList.push_back(Record(LevelObjectType::section, 1, "Section0"));
    // Tile i becomes record i + 3 and stands at z = i: with three tiles the references are 3, 4
    // and 5, and a record added afterwards is number 6.
    for (int i = 0; i < tiles; ++i) {
        LevelObjectInfo t = Record(LevelObjectType::walkTile, 2, "Tile" + std::to_string(i),
                                   {0.0f, 0.0f, float(i)});
        t.tagName = "WalkableCube";
        level.levelObjectList.push_back(t);
    }
    return level;
}

// Walks the tree with its own stack and includes the root. It returns handles instead of plain
// pointers because callers test them after frames in which the nodes may be destroyed; a handle
// then turns false. The order is of no use to callers, since children come out last first.
std::vector<engine::Handle<engine::Node>> Subtree(engine::Node* root) {
    std::vector<engine::Handle<engine::Node>> out;
    std::vector<engine::Node*> stack{root};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        out.emplace_back(n);
        for (const auto& c : n->children())
            stack.push_back(c.get());
    }
    return out;
}

}  // namespace

TEST(LevelSaveLoad, RemoteValueOneSelectsTheSecondOrderAndAnyOtherTheFirst) {
    struct Case {
        const char* remoteValue;
        const char* expectedLevel;
    };
    // Only a value that comes out as 1 picks the second list. 4294967297 is 2^32 + 1, whose low 32
    // bits are 1, so it counts as 1 too.
    for (const Case& c :
         {Case{nullptr, "LevelA"}, Case{"0", "LevelA"}, Case{"1", "LevelB"}, Case{"2", "LevelA"},
          Case{"-1", "LevelA"}, Case{"4294967297", "LevelB"}}) {
        LevelScene s;
        s.loader->loadGameLevels0 = {Share(SmallLevel("LevelA"))};
        s.loader->loadGameLevels1 = {Share(SmallLevel("LevelB"))};
        testing_support::FakeServicesScope services;
        if (c.remoteValue) services->active = {{"load_level_array", c.remoteValue}};
        ASSERT_TRUE(s.LoadInFrame(1));
        s.Frames(1);
        ASSERT_NE(s.TopLevel(), nullptr);
        EXPECT_EQ(s.TopLevel()->name(), c.expectedLevel)
            << "remote value " << (c.remoteValue ? c.remoteValue : "none");
    }
}

TEST(LevelSaveLoad, TheLastSlotLoadsAndPastItOrAnEmptySlotNothingChanges) {
    LevelScene s;
    s.loader->loadGameLevels0 = {Share(SmallLevel("Level1")), nullptr, Share(SmallLevel("Level3"))};
    // Slots are numbered from 1, so 3 is the last of this list, 4 lies past it and 2 is the empty
    // one.
    ASSERT_TRUE(s.LoadInFrame(3));
    s.Frames(1);
    ASSERT_NE(s.TopLevel(), nullptr);
    EXPECT_EQ(s.TopLevel()->name(), "Level3");
    const auto before = Subtree(s.level);
    // Handles reveal only nodes that went away. The live count also reveals objects that a refused
    // load created and left behind.
    const std::size_t liveBefore = engine::Object::LiveCount();

    EXPECT_FALSE(s.LoadInFrame(4));
    EXPECT_FALSE(s.LoadInFrame(2));
    s.Frames(3);
    for (const auto& h : before)
        EXPECT_TRUE(h) << "a node of the standing level went away";
    EXPECT_EQ(engine::Object::LiveCount(), liveBefore);
}

TEST(LevelSaveLoad, RemovalHappensInTheFrameOfTheCallAndTheBuildInTheNext) {
    LevelScene s;
    s.loader->loadGameLevels0 = {Share(SmallLevel("Level1", 3))};
    ASSERT_TRUE(s.LoadInFrame(1));
    s.Frames(1);
    engine::Handle<engine::Node> old = s.TopLevel();

    // LoadLevel is called inside the frame because the state between the call and the frame's end
    // can't be seen afterwards. The ASSERT in the lambda leaves the lambda alone, and the checks
    // after it still run.
    s.InFrame([&] {
        ASSERT_TRUE(s.loader->LoadLevel(1));
        EXPECT_TRUE(old->pendingDestroy());  // still found until the frame ends
        EXPECT_EQ(s.TopLevel(), old.get());
    });
    EXPECT_FALSE(old);
    EXPECT_EQ(s.TopLevel(), nullptr);
    s.Frames(1);
    ASSERT_NE(s.TopLevel(), nullptr);
    EXPECT_EQ(s.TopLevel()->Find("Section0")->childCount(), 3u);
}

TEST(LevelSaveLoad, ARestartBuildsEveryNodeFreshWithItsRecordedPlacementAndSettings) {
    GameLevel level = SmallLevel("Level1", 2, InteractiveColors::purple);
    LevelObjectInfo can = Record(LevelObjectType::paintCan, 2, "PaintCan", {0, 0, 1});
    can.interactiveColor = InteractiveColors::yellow;
    can.rotation = engine::math::YawRotation(90.0f);
    can.scale = {2, 2, 2};
    level.levelObjectList.push_back(can);

    LevelScene s;
    s.loader->loadGameLevels0 = {Share(level)};
    ASSERT_TRUE(s.LoadInFrame(1));
    s.Frames(1);
    const auto first = Subtree(s.TopLevel());
    engine::Node* firstCan = s.TopLevel()->Find("Section0/PaintCan");
    ASSERT_NE(firstCan, nullptr);
    firstCan->SetPosition({5, 5, 5});  // play moved it; the restart must not keep that
    firstCan->GetComponent<PaintCanController>()->paintCanColor = InteractiveColors::blue;

    ASSERT_TRUE(s.LoadInFrame(1));
    s.Frames(1);
    for (const auto& h : first)
        EXPECT_FALSE(h);
    engine::Node* again = s.TopLevel()->Find("Section0/PaintCan");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->position(), glm::vec3(0, 0, 1));
    // A quaternion and its negative describe the same turn, so the absolute dot product is
    // compared with 1 instead of the four components.
    EXPECT_NEAR(std::abs(glm::dot(again->rotation(), can.rotation)), 1.0f, 1e-5f);
    EXPECT_EQ(again->localScale(), glm::vec3(2));
    EXPECT_EQ(again->GetComponent<PaintCanController>()->paintCanColor, InteractiveColors::yellow);
    EXPECT_EQ(Subtree(s.TopLevel()).size(), first.size());
}

TEST(LevelSaveLoad, RemovesEveryLevelChildOfTheContainerAndKeepsThePlayer) {
    LevelScene s;
    s.loader->loadGameLevels0 = {Share(SmallLevel("Level1"))};
    // None of these nodes was built by the loader, so it's the name that decides: the two that
    // begin with Level go, while Decor stays, and so does the player.
    engine::Handle<engine::Node> junk = s.scene.CreateNode("Level (old copy)", s.level);
    engine::Handle<engine::Node> bare = s.scene.CreateNode("Level", s.level);
    engine::Handle<engine::Node> other = s.scene.CreateNode("Decor", s.level);
    engine::Handle<engine::Node> player = s.player;
    ASSERT_TRUE(s.LoadInFrame(1));
    s.Frames(1);
    EXPECT_FALSE(junk);
    EXPECT_FALSE(bare);
    EXPECT_TRUE(other);
    EXPECT_TRUE(player);
    EXPECT_EQ(player->parent(), s.level);
}

TEST(LevelSaveLoad, ThePlayerTakesTheLevelsColourInTheBuildFrame) {
    LevelScene s;
    auto* pc = s.player->GetComponent<PlayerController>();
    EXPECT_EQ(pc->playerColor, InteractiveColors::blue);  // its own start colour
    s.loader->loadGameLevels0 = {Share(SmallLevel("Level1", 1, InteractiveColors::yellow))};
    ASSERT_TRUE(s.LoadInFrame(1));
    // Still the old colour: the request alone doesn't touch the player, the build a frame later
    // does.
    EXPECT_EQ(pc->playerColor, InteractiveColors::blue);
    s.Frames(1);
    EXPECT_EQ(pc->playerColor, InteractiveColors::yellow);
}

TEST(LevelSaveLoad, SwitchesAreWiredToTheNodesTheirRecordsName) {
    // Refs: 1 top, 2 section, 3..5 tiles, 6 bridge without a template, 7 tile under it,
    // 8 the switch.
    GameLevel level = SmallLevel("Level1", 3);
    LevelObjectInfo bridge = Record(LevelObjectType::bridge, 2, "OddBridge");
    bridge.bridgeType = BridgeType::corner;
    level.levelObjectList.push_back(bridge);
    // Its parent, record 6, gets no node, so this tile lands at the scene root with its own
    // position kept instead of being dropped.
    level.levelObjectList.push_back(Record(LevelObjectType::walkTile, 6, "Orphan", {7, 0, 7}));
    LevelObjectInfo sw = Record(LevelObjectType::interactiveSwitch, 2, "Switch");
    sw.interactiveColor = InteractiveColors::purple;
    // Slot by slot: 3 is Tile0, 0 names nothing, 7 is Orphan, and 6 is the bridge that is never
    // built. Slots 1 and 3 therefore both end up empty, but the list keeps its four places so that
    // later slots don't shift.
    sw.switchMoveReferences = {3, 0, 7, 6};
    sw.object0movePositions = {{0, 0, 0}, {1, 0, 0}};
    sw.object2movePositions = {{7, 0, 7}, {8, 0, 7}, {9, 0, 7}};
    // Slot 1 takes record 5, Tile2. The zeros leave what the template put there, which is why slot
    // 0 must still hold the Flag node.
    sw.switchRotReferences = {0, 5, 0, 0};
    sw.object1rotAngles = {0, 90, 180};
    level.levelObjectList.push_back(sw);

    LevelScene s;
    // This switch template brings a node of its own in turn slot 0.
    engine::Handle<engine::Node> own;
    // The template function runs when the switch is built, during the frames below, so the handle
    // is captured by reference and has a value only after that build.
    s.loadPrefabs->interactiveSwitch = engine::MakeTemplate("Switch", [&](engine::Node& root) {
        own = root.scene()->CreateNode("Flag", &root);
        root.AddComponent<SwitchController>()->rotateObjects[0] = own.get();
    });
    s.loadPrefabs->cornerBridge.reset();
    s.loader->loadGameLevels0 = {Share(level)};
    ASSERT_TRUE(s.LoadInFrame(1));
    s.Frames(1);

    engine::Node* section = s.TopLevel()->FindChild("Section0");
    auto* c = section->FindChild("Switch")->GetComponent<SwitchController>();
    EXPECT_EQ(c->switchColor, InteractiveColors::purple);
    ASSERT_EQ(c->moveObjects.size(), 4u);
    EXPECT_EQ(c->moveObjects[0].get(), section->FindChild("Tile0"));
    EXPECT_FALSE(c->moveObjects[1]);
    EXPECT_EQ(c->moveObjects[2].get(), s.scene.FindRoot("Orphan"));  // built at the top
    EXPECT_FALSE(c->moveObjects[3]);                                 // the bridge had no template
    EXPECT_EQ(c->object2movePositions, sw.object2movePositions);
    EXPECT_EQ(c->object0movePositions, sw.object0movePositions);
    ASSERT_EQ(c->rotateObjects.size(), 4u);
    EXPECT_EQ(c->rotateObjects[0].get(), own.get());
    EXPECT_EQ(c->rotateObjects[1].get(), section->FindChild("Tile2"));
    EXPECT_EQ(c->object1rotateAngles, sw.object1rotAngles);
    EXPECT_EQ(s.scene.FindRoot("Orphan")->position(), glm::vec3(7, 0, 7));
}

TEST(LevelSaveLoad, SettingsAreInPlaceBeforeTheNewComponentsFirstFrame) {
    struct SeesSeed : engine::Component {
        std::vector<std::int32_t> seenAtStart;
        // Copies the seeds at Start, because a look after the frame couldn't tell settings made
        // before Start from settings made just after it.
        void Start() override { seenAtStart = GetComponent<TerrainCreator>()->terrainSeed; }
    };
    GameLevel level = SmallLevel("Level1");
    level.levelObjectList[1].terrainSeed = std::vector<std::int32_t>{4, 5, 6};
    LevelScene s;
    s.loadPrefabs->section = engine::MakeTemplate("Section", [](engine::Node& root) {
        root.AddComponent<TerrainCreator>();
        root.AddComponent<SeesSeed>();
    });
    s.loader->loadGameLevels0 = {Share(level)};
    ASSERT_TRUE(s.LoadInFrame(1));
    s.Frames(2);
    auto* seen = s.TopLevel()->FindChild("Section0")->GetComponent<SeesSeed>();
    EXPECT_EQ(seen->seenAtStart, (std::vector<std::int32_t>{4, 5, 6}));
}

// A section that brings no seeds gets its own from the level and its place: sections and
// levels differ, loads of the same level agree, and recorded seeds always win.
TEST(LevelSaveLoad, SectionsWithoutSeedsEachGetTheirOwnTheSameEveryLoad) {
    // Builds the level in a scene of its own and returns the seeds of Section0 and Section1, in
    // that order. With recordFirst only Section0 has seeds in its record.
    auto seedsOf = [](std::int32_t levelNum, bool recordFirst) {
        GameLevel level = SmallLevel("Level" + std::to_string(levelNum));
        level.levelNum = levelNum;
        level.levelObjectList.push_back(Record(LevelObjectType::section, 1, "Section1"));
        if (recordFirst) level.levelObjectList[1].terrainSeed = std::vector<std::int32_t>{4, 5, 6};
        LevelScene s;
        s.loader->loadGameLevels0 = {Share(level)};
        EXPECT_TRUE(s.LoadInFrame(1));
        s.Frames(1);
        std::vector<std::vector<std::int32_t>> out;
        for (const char* name : {"Section0", "Section1"})
            out.push_back(
                s.TopLevel()->FindChild(name)->GetComponent<TerrainCreator>()->terrainSeed);
        return out;
    };
    const auto a = seedsOf(3, false);
    EXPECT_NE(a[0], a[1]);
    EXPECT_NE(a[0], (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(a, seedsOf(3, false));
    EXPECT_NE(a[0], seedsOf(4, false)[0]);
    const auto recorded = seedsOf(3, true);
    EXPECT_EQ(recorded[0], (std::vector<std::int32_t>{4, 5, 6}));
    // Giving Section0 recorded seeds must not change the ones Section1 gets.
    EXPECT_EQ(recorded[1], a[1]);
}

TEST(LevelOrders, ABrokenAssetLeavesItsSlotEmptyAndTheLevelAbsent) {
    const auto dir = std::filesystem::temp_directory_path() / "parcelhop-orders-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, so the file is written out
    // and closed before anything reads it.
    std::ofstream(dir / "good.json") << R"({"levelNum": 2, "levelObjectList": [
        {"levelObjectType": 11, "name": "Level2"}]})";
    // Record 2 names parent 5 in a list of two, which makes the whole level invalid.
    std::ofstream(dir / "broken.json") << R"({"levelNum": 1, "levelObjectList": [
        {"levelObjectType": 11, "name": "Level1"}, {"name": "Tile", "parentReferenceID": 5}]})";
    std::ofstream(dir / "orders.json")
        << R"({"loadGameLevels0": ["broken.json", "good.json", null, 7],
               "loadGameLevels1": ["good.json"]})";

    engine::Debug::Capture log;
    LevelOrders orders = LevelOrders::Load(dir);
    ASSERT_EQ(orders.loadGameLevels0.size(), 4u);
    EXPECT_EQ(log.Count("slot 4"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);  // the assets wait until they are asked for
    EXPECT_FALSE(orders.loadGameLevels0[2]);
    EXPECT_FALSE(orders.loadGameLevels0[3]);
    ASSERT_TRUE(orders.loadGameLevels0[0] && orders.loadGameLevels0[1]);
    EXPECT_EQ(orders.loadGameLevels0[1], orders.loadGameLevels1[0]);  // one file, read once

    LevelScene s;
    // Four empty places in memory, so that each request falls through to the file of the same
    // slot.
    s.loader->loadGameLevels0.assign(4, nullptr);
    s.loader->levelFiles = orders;
    EXPECT_FALSE(s.LoadInFrame(1));
    EXPECT_FALSE(s.LoadInFrame(1));
    EXPECT_EQ(log.Count("'broken.json'"), 1u);  // refused once, never read again
    EXPECT_EQ(log.Count("record 2 ('Tile')"), 1u);
    EXPECT_TRUE(s.LoadInFrame(2));
    // One line came from the orders file and one from broken.json, which names the file and the
    // record together. Loading the good level adds nothing.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_FALSE(s.LoadInFrame(3));
    EXPECT_FALSE(s.LoadInFrame(4));
    s.Frames(2);
    // A board in memory (a capture) stands before the file of its slot.
    s.loader->loadGameLevels0[0] = orders.loadGameLevels1[0]->Get();
    EXPECT_TRUE(s.LoadInFrame(1));
    std::filesystem::remove_all(dir);
}

// Files read ahead on a worker give what a plain read gives, and what they have to say is
// said when the level is first asked for, never earlier, whatever the worker's timing.
TEST(LevelOrders, ReadAheadGivesThePlainReadAndLogsOnlyWhenTheLevelIsAskedFor) {
    const auto dir = std::filesystem::temp_directory_path() / "parcelhop-orders-ahead";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"levelNum": 1, "levelObjectList": [
        {"levelObjectType": 11, "name": "Level1"}, {"name": "Tile", "parentReferenceID": 1}]})";
    std::ofstream(dir / "broken.json") << R"({"levelNum": 2, "levelObjectList": [
        {"levelObjectType": 11, "name": "Level2"}, {"name": "Tile", "parentReferenceID": 5}]})";
    std::ofstream(dir / "orders.json")
        << R"({"loadGameLevels0": ["good.json", "broken.json", "missing.json"],
               "loadGameLevels1": ["good.json", "good.json"]})";

    engine::Debug::Capture log;
    LevelScene s;
    s.loader->loadGameLevels0.assign(3, nullptr);
    s.loader->levelFiles = LevelOrders::Load(dir);
    s.loader->ReadAhead(1);
    s.loader->ReadAhead(1);  // once is enough
    s.loader->ReadAhead(3);
    s.loader->ReadAhead(9);  // no such slot: nothing
    s.Frames(2);
    // The streamed front() is evaluated only when the check fails, and then there is at least one
    // line, so an empty list is never read.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    // Loading level 1 reads level 2 ahead; its fault waits for level 2 to be asked for.
    EXPECT_TRUE(s.LoadInFrame(1));
    s.Frames(2);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    const auto plain = LevelAssetFile::Read(dir / "good.json");
    ASSERT_TRUE(plain);
    EXPECT_EQ(LevelAssetFile::ToJson(*s.loader->levelFiles.loadGameLevels0[0]->Get()),
              LevelAssetFile::ToJson(*plain));

    EXPECT_FALSE(s.LoadInFrame(2));
    EXPECT_FALSE(s.LoadInFrame(2));
    EXPECT_EQ(log.Count("'broken.json'"), 1u);
    EXPECT_EQ(log.Count("record 2 ('Tile')"), 1u);
    EXPECT_FALSE(s.LoadInFrame(3));
    EXPECT_EQ(log.Count("'missing.json'"), 1u);
    EXPECT_EQ(log.lines().size(), 2u);
    std::filesystem::remove_all(dir);
}

TEST(LevelOrders, ASlotNamesOnlyAPlainFileInsideTheLevelsFolder) {
    const auto root = std::filesystem::temp_directory_path() / "parcelhop-orders-hostile";
    const auto dir = root / "levels";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(dir / "sub");
    // A valid level, used inside and outside the folder, so a refusal can come only from where the
    // file lies.
    const char* level = R"({"levelObjectList": [{"levelObjectType": 11, "name": "Level1"}]})";
    std::ofstream(dir / "sub" / "inner.json") << level;
    std::ofstream(root / "outside.json") << level;
    std::filesystem::create_directories(dir / "folder.json");
    struct Case {
        std::string slot;
        bool loads;
        const char* mentions;
    };
    const Case cases[] = {
        {"sub/inner.json", true, ""},
        {"sub/../sub/inner.json", true, ""},
        {"../outside.json", false, "not a file in the levels folder"},
        {"sub/../../outside.json", false, "not a file in the levels folder"},
        {(root / "outside.json").string(), false, "not a file in the levels folder"},
        {"/dev/zero", false, "not a file in the levels folder"},
        {"", false, "not a file in the levels folder"},
        {"sub/", false, "not a file in the levels folder"},
        {"folder.json", false, "not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        std::ofstream(dir / "orders.json")
            << R"({"loadGameLevels0": [")" << c.slot << R"("], "loadGameLevels1": []})";
        engine::Debug::Capture log;
        const LevelOrders orders = LevelOrders::Load(dir);
        ASSERT_EQ(orders.loadGameLevels0.size(), 1u);
        const auto& file = orders.loadGameLevels0[0];
        // The slot may be empty already, or hold a file that gives no level when asked; both count
        // as not loading. Get has to run before the log is counted, since that call may be what
        // reports the fault.
        EXPECT_EQ(file && file->Get(), c.loads);
        EXPECT_EQ(log.lines().size(), c.loads ? 0u : 1u);
        if (!c.loads && !log.lines().empty()) {
            EXPECT_NE(log.lines()[0].find(c.mentions), std::string::npos) << log.lines()[0];
        }
    }

    // The orders file itself: a plain file, small and shallow.
    const std::pair<std::function<void()>, const char*> broken[] = {
        {[&] { std::ofstream(dir / "orders.json") << std::string(100000, ' ') << "{}"; },
         "larger than"},
        {[&] {
             std::ofstream(dir / "orders.json")
                 << R"({"loadGameLevels0": )" << std::string(1000, '[') << std::string(1000, ']')
                 << "}";
         },
         "nested too deep"},
        {[&] {
             // mkfifo fails if the path exists, so the old file goes first. Opening a pipe for
             // reading normally blocks until a writer comes, and this test has none, so the file
             // type has to be checked before such an open. The row also has to stay last, because
             // a later row writing orders.json would wait for a reader.
             std::filesystem::remove(dir / "orders.json");
             ::mkfifo((dir / "orders.json").c_str(), 0600);
         },
         "not a plain file"},
    };
    for (const auto& [make, mentions] : broken) {
        make();
        engine::Debug::Capture log;
        const LevelOrders orders = LevelOrders::Load(dir);
        EXPECT_TRUE(orders.loadGameLevels0.empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(mentions), std::string::npos) << log.lines()[0];
    }
    std::filesystem::remove_all(root);
}

TEST(LevelOrders, TheShippedLevelsLoad) {
    engine::Debug::Capture log;
    const LevelOrders orders = LevelOrders::Load(PARCELHOP_SOURCE_DIR "/assets/levels");
    ASSERT_EQ(orders.loadGameLevels0.size(), 16u);
    ASSERT_EQ(orders.loadGameLevels1.size(), 16u);
    // Pointers in the list, because an initializer list of the orders themselves would copy both.
    for (const LevelOrders::Order* order : {&orders.loadGameLevels0, &orders.loadGameLevels1})
        for (std::size_t i = 0; i < order->size(); ++i) {
            SCOPED_TRACE(i + 1);
            // Get reads the file if that hasn't happened yet, so this goes through every slot of
            // both orders; the first slot without a level ends the test.
            ASSERT_TRUE((*order)[i] && (*order)[i]->Get());
        }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(orders.loadGameLevels0[0]->Get()->levelNum, 1);
}

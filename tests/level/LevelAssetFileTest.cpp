/*
 * Checks that level assets survive being written and read back, that omitted keys get defaults,
 * and that a faulty or oversized asset is refused with exactly one log line. Small builders make
 * the JSON text: Asset swaps in one record as number 3, and Many, with Chain and TerrainAt on top
 * of it, makes long or far-flung lists. Parse works on text and takes a name for its messages,
 * while Read starts from a path and also has to deal with what kind of file it finds. Records
 * refer to each other by their 1-based place in the list.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Debug.h"
#include "level/LevelAssetFile.h"
#include "support/GameScene.h"

namespace {

// List lengths here differ on purpose from the defaults of four references and two positions or
// angles, and some lists are empty. A reader that padded, cut or refilled them would fail the
// comparison.
GameLevel EveryFieldSet() {
    GameLevel level;
    level.levelNum = 7;
    LevelObjectInfo top;
    top.levelObjectType = LevelObjectType::topLevelContainer;
    top.name = "Level7";
    top.playerColor = InteractiveColors::purple;
    level.levelObjectList.push_back(top);

    LevelObjectInfo sw;
    sw.levelObjectType = LevelObjectType::interactiveSwitch;
    sw.parentReferenceID = 1;
    sw.name = "Switch (2)";
    // Values such as 3.1 have no exact binary form, so the text must carry enough digits to give
    // back the very same float.
    sw.position = {1.5f, -0.25f, 3.1f};
    // Parsing compares equal only if the rotation comes back unchanged, so a unit quaternion is
    // stored to begin with.
    sw.rotation = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, -0.2f));
    sw.scale = {1.0f, 2.0f, 0.5f};
    sw.tagName = "Interactive";
    sw.interactiveColor = InteractiveColors::yellow;
    sw.switchMoveReferences = {3, 0, 1};
    sw.object0movePositions = {{0.1f, 0, 0}, {1, 2, 3}, {4, 5, 6}};
    sw.object1movePositions = {};
    sw.object2movePositions = {{-1, -2, -3}};
    sw.object3movePositions = {{7, 8, 9}, {0, 0, 0}};
    sw.switchRotReferences = {0, 3, 0, 0};
    sw.object0rotAngles = {0, 90};
    sw.object1rotAngles = {45.5f, 180, 270};
    sw.object2rotAngles = {};
    sw.object3rotAngles = {-90};
    sw.coasterPathType = CoasterPathType::corkScrew1;
    sw.playerColor = InteractiveColors::red;
    sw.bridgeType = BridgeType::straight3;
    level.levelObjectList.push_back(sw);

    LevelObjectInfo section;
    section.levelObjectType = LevelObjectType::section;
    section.parentReferenceID = 1;
    section.name = "Section";
    // The seed is optional, and this one spans a negative number, the largest 32-bit integer and
    // zero.
    section.terrainSeed = std::vector<std::int32_t>{-5, 2147483647, 0};
    level.levelObjectList.push_back(section);
    return level;
}

// A small valid asset; each validation case replaces one record's text.
std::string Asset(const std::string& third) {
    return R"({"levelNum": 3, "levelObjectList": [
        {"levelObjectType": 11, "name": "Level3"},
        {"levelObjectType": 8, "parentReferenceID": 1, "name": "Section"},
        )" +
           third + R"(
    ]})";
}

// A valid head (the top-level container and a section, records 1 and 2) followed by `count`
// records made by `record(i)`, where i counts from 0 and the first record made is number 3.
std::string Many(std::size_t count, const std::function<std::string(std::size_t)>& record) {
    std::string text = R"({"levelObjectList": [{"levelObjectType": 11, "name": "Level1"},)"
                       R"({"levelObjectType": 8, "parentReferenceID": 1, "name": "Section"})";
    for (std::size_t i = 0; i < count; ++i)
        text += "," + record(i);
    return text + "]}";
}

// Record i of the chain is number i + 3 and names number i + 2 as its parent, so each hangs from
// the one before and the first from the section. Chain(62) therefore ends at record 64, which is
// 64 levels deep counting the top container.
std::string Chain(std::size_t length) {
    return Many(length, [](std::size_t i) {
        return R"({"name": "Link", "parentReferenceID": )" + std::to_string(i + 2) + "}";
    });
}

// The tile belongs to the section, record 2, because the limit on terrain spread is checked per
// section and reported under its name.
std::string TerrainAt(float x, float z) {
    return R"({"levelObjectType": 2, "parentReferenceID": 2, "tagName": "TerrainTile", "position": [)" +
           std::to_string(x) + ", 0, " + std::to_string(z) + "]}";
}

}  // namespace

TEST(LevelAssetFile, EveryFieldSurvivesTheRoundTrip) {
    const GameLevel level = EveryFieldSet();
    const auto back = LevelAssetFile::Parse(LevelAssetFile::ToJson(level), "roundtrip.json");
    ASSERT_TRUE(back);
    // Equality covers the whole level, so a new field is tested here only if it takes part in the
    // comparison and is set above.
    EXPECT_EQ(*back, level);
}

TEST(LevelAssetFile, LeftOutKeysTakeTheNewRecordDefaults) {
    const auto level = LevelAssetFile::Parse(
        Asset(R"({"levelObjectType": 1, "parentReferenceID": 2})"), "short.json");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->levelNum, 3);
    ASSERT_EQ(level->levelObjectList.size(), 3u);
    LevelObjectInfo expected;
    expected.levelObjectType = LevelObjectType::walkTile;
    expected.parentReferenceID = 2;
    EXPECT_EQ(level->levelObjectList[2], expected);
    // The comparison above would still hold if a default changed on both sides, so the values are
    // also spelled out.
    const LevelObjectInfo& r = level->levelObjectList[2];
    EXPECT_EQ(r.switchMoveReferences, std::vector<std::int32_t>(4, 0));
    EXPECT_EQ(r.object3movePositions.size(), 2u);
    EXPECT_EQ(r.object2rotAngles, std::vector<float>(2, 0.0f));
    EXPECT_FALSE(r.terrainSeed);
    EXPECT_EQ(r.rotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(r.scale, glm::vec3(1));
}

TEST(LevelAssetFile, EachFaultLogsOneLineNamingFileAndRecordAndRefusesTheAsset) {
    struct Case {
        std::string text;
        std::string mentions;  // besides the file name
    };
    // A parent must come earlier in the list: 9 does not exist, 3 is the record itself, and in the
    // 'Early' case record 3 exists but follows its child. Switch references may be 0 but not past
    // the last record. A misspelt key is an error too, not something to skip. Where the name is
    // not a string, or the record is not an object, the message can give only the number.
    const Case cases[] = {
        // References.
        {Asset(R"({"name": "Tile", "parentReferenceID": 9})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "parentReferenceID": 3})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "parentReferenceID": -1})"), "record 3 ('Tile')"},
        {R"({"levelObjectList": [{"levelObjectType": 11, "name": "Level3"},
            {"name": "Early", "parentReferenceID": 3}, {"name": "Late", "parentReferenceID": 1}]})",
         "record 2 ('Early')"},
        {Asset(R"({"name": "Sw", "levelObjectType": 4, "switchMoveReferences": [0, 4]})"),
         "record 3 ('Sw')"},
        {Asset(R"({"name": "Sw", "levelObjectType": 4, "switchRotReferences": [-2]})"),
         "record 3 ('Sw')"},
        // Unknown enumeration values.
        {Asset(R"({"name": "Tile", "levelObjectType": 15})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "interactiveColor": 5})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "coasterPathType": 8})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "bridgeType": 3})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "playerColor": -1})"), "record 3 ('Tile')"},
        // Wrong types.
        {Asset(R"({"name": 5})"), "record 3"},
        {Asset(R"({"name": "Tile", "position": [1, 2]})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "position": ["a", 0, 0]})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "rotation": [0, 0, 0, 0]})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "rotation": "identity"})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "parentReferenceID": 1.5})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "levelObjectType": "walkTile"})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "terrainSeed": "x"})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "terrainSeed": [1, 4294967296]})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "object1movePositions": [[1, 2]]})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "object0rotAngles": [true]})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "tagName": null})"), "record 3 ('Tile')"},
        {Asset(R"({"name": "Tile", "positon": [0, 0, 0]})"), "record 3 ('Tile')"},
        {Asset(R"([1, 2, 3])"), "record 3"},
        // The asset as a whole.
        {R"({"levelNum": 1, "levelObjectList": [)", "not valid JSON"},
        {R"({"levelNum": 1})", "levelObjectList"},
        {R"({"levelNum": "one", "levelObjectList": []})", "levelNum"},
        {R"({"levelObjectList": [{"levelObjectType": 11, "name": "Board"}]})",
         "top-level container"},
        {R"({"levelObjectList": [{"levelObjectType": 0, "name": "Level1"}]})",
         "top-level container"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the count of lines from adding up across cases.
        engine::Debug::Capture log;
        EXPECT_FALSE(LevelAssetFile::Parse(c.text, "bad.json")) << c.text;
        // Exactly one line means that reading stops at the first fault. This must be an assertion
        // that ends the test, since the next step indexes the first line.
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        const std::string& line = log.lines()[0];
        EXPECT_NE(line.find("'bad.json'"), std::string::npos) << line;
        EXPECT_NE(line.find(c.mentions), std::string::npos) << line;
    }
}

TEST(LevelAssetFile, AMissingFileIsRefusedWithOneLine) {
    engine::Debug::Capture log;
    EXPECT_FALSE(LevelAssetFile::Read("/nonexistent/dir/level99.json"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("level99.json"), std::string::npos);
}

TEST(LevelAssetFile, SmallHostileAssetsAreRefusedWithOneLineEachAndRealLimitsPass) {
    struct Case {
        const char* what;
        std::string text;
        const char* mentions;  // empty: the asset is accepted
    };
    // The brackets are balanced, so the text is well-formed JSON and only the depth limit can
    // refuse it. A reader that recursed without a limit could exhaust the stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each refused case aims at one limit, and the last four sit exactly on theirs. Two tiles 100
    // apart on both axes span 100 x 100 = 10000 square units and pass, while 5000 apart gives 25
    // million. Many(4998) plus the two head records makes 5000, which is still allowed. The chain
    // of 100000 is reported for its record count, not its depth, so the count is checked first.
    const Case cases[] = {
        {"a place past the int range", Asset(R"({"name": "Far", "position": [3e9, 0, 0]})"),
         "record 3 ('Far'): 'position' lies farther than 10000"},
        {"a switch target far off",
         Asset(R"({"name": "Sw", "levelObjectType": 4, "object2movePositions": [[0, 0, -1e20]]})"),
         "'object2movePositions' lies farther than 10000"},
        {"a zero scale", Asset(R"({"name": "Flat", "scale": [1, 0, 1]})"),
         "'scale' must lie between 0.001 and 1000"},
        {"a huge scale", Asset(R"({"name": "Big", "scale": [1, 1, -1e6]})"), "'scale'"},
        {"terrain tiles 5000 apart",
         Many(2, [](std::size_t i) { return TerrainAt(i * 5000.0f, i * 5000.0f); }),
         "record 2 ('Section'): its terrain tiles span more than 10000 square units"},
        {"a parent chain 65 deep", Chain(63), "record 65 ('Link'): lies deeper than 64 parents"},
        {"a parent chain 100k deep", Chain(100000), "more than 5000 records"},
        {"a million empty records", Many(1000000, [](std::size_t) { return "{}"; }),
         "more than 5000 records"},
        {"100k walk tiles",
         Many(100000,
              [](std::size_t) { return R"({"levelObjectType": 1, "parentReferenceID": 2})"; }),
         "more than 5000 records"},
        {"a value nested 100k deep", Asset(R"({"name": )" + deep + "}"), "nested deeper than 8"},
        {"a third of a million move targets",
         Asset(R"({"object0movePositions": [)" +
               [] {
                   std::string list = "[0,0,0]";
                   // With the first entry this makes 330001 small arrays inside a single record,
                   // so neither the record limit nor the depth limit applies and the total of
                   // arrays and objects has to catch it.
                   for (int i = 0; i < 330000; ++i)
                       list += ",[0,0,0]";
                   return list;
               }() +
               "]}"),
         "arrays and objects in all"},
        {"a million numbers as records", Many(1000000, [](std::size_t) { return "0"; }),
         "more than 5000 records"},
        // The limits themselves are allowed.
        {"a chain 64 deep", Chain(62), ""},
        {"places at the limit",
         Asset(
             R"({"name": "Edge", "position": [10000, -10000, 10000], "scale": [0.001, 1000, -1]})"),
         ""},
        {"terrain 100 x 100",
         Many(2, [](std::size_t i) { return TerrainAt(i * 100.0f, i * 100.0f); }), ""},
        {"5000 records", Many(4998, [](std::size_t) { return R"({"parentReferenceID": 2})"; }), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Debug::Capture log;
        const auto level = LevelAssetFile::Parse(c.text, "hostile.json");
        if (*c.mentions == '\0') {
            EXPECT_TRUE(level);
            // The message after << is evaluated only when the check fails, so the first line is
            // not touched while the log is empty.
            EXPECT_EQ(log.lines().size(), 0u) << log.lines()[0];
            continue;
        }
        EXPECT_FALSE(level);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("Level asset 'hostile.json'"), std::string::npos);
        EXPECT_NE(log.lines()[0].find(c.mentions), std::string::npos) << log.lines()[0];
    }
}

TEST(LevelAssetFile, OnlyAPlainFileOfBoundedSizeIsReadAndNothingBlocks) {
    testing_support::TempDir dir;
    const auto big = dir.path() / "big.json";
    // One byte over the limit is enough. The stream is a temporary that closes at the end of this
    // statement, so the file is complete before it is read.
    std::ofstream(big) << std::string(LevelAssetFile::kMaxFileBytes + 1, ' ');
    std::filesystem::create_directories(dir.path() / "folder.json");
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. If the reader opened it without checking its kind first, or without a
    // non-blocking open, the test would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.json").c_str(), 0600), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"big.json", "larger than 4194304 bytes"},
        {"folder.json", "not a plain file"},
        {"fifo.json", "not a plain file"},
        {"missing.json", "no such file"},
    };
    for (const auto& [file, mentions] : cases) {
        SCOPED_TRACE(file);
        engine::Debug::Capture log;
        // Each kind of refusal must return normally with one line that names the file and the
        // reason, so a caller can go on without the level.
        EXPECT_FALSE(LevelAssetFile::Read(dir.path() / file));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(std::string("'") + file + "'"), std::string::npos);
        EXPECT_NE(log.lines()[0].find(mentions), std::string::npos) << log.lines()[0];
    }
}

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"
#include "level/LevelAssetFile.h"

namespace {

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
    sw.position = {1.5f, -0.25f, 3.1f};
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

}  // namespace

TEST(LevelAssetFile, EveryFieldSurvivesTheRoundTrip) {
    const GameLevel level = EveryFieldSet();
    const auto back = LevelAssetFile::Parse(LevelAssetFile::ToJson(level), "roundtrip.json");
    ASSERT_TRUE(back);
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
        engine::Debug::Capture log;
        EXPECT_FALSE(LevelAssetFile::Parse(c.text, "bad.json")) << c.text;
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

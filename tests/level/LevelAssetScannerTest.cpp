/*
 * Holds the quick level scanner to the answers of the whole-document reader.
 * LevelAssetScanner::Scan returns a level only for text it can read itself, and the tests check
 * both that choice and the result: level files from the source tree are compared directly with
 * ParseDocument, while hand-written and random texts go through ExpectSameAnswers, which compares
 * Parse with ParseDocument down to the log lines. A refusal by Scan is therefore no failure in
 * itself; a different level, or a different complaint, is.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "level/LevelAssetFile.h"
#include "level/LevelAssetScanner.h"

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parse (quick pass first) and the whole-document reader give the same level and log lines.
void ExpectSameAnswers(const std::string& text) {
    std::vector<std::string> parseLines;
    std::optional<GameLevel> parsed;
    {
        // The inner block ends this capture before the second one starts, so each list of lines
        // belongs to one reader. The result and its lines are declared outside to outlive it.
        engine::Debug::Capture log;
        parsed = LevelAssetFile::Parse(text, "case.json");
        parseLines = log.lines();
    }
    engine::Debug::Capture log;
    const auto full = LevelAssetFile::ParseDocument(text, "case.json");
    // An ASSERT here leaves only this helper, so a caller's loop goes on to its next case. It also
    // guards the dereference of parsed below.
    ASSERT_EQ(parsed.has_value(), full.has_value()) << text;
    if (full) {
        EXPECT_EQ(*parsed, *full) << text;
        // Equal floats may still differ in the sign of zero; the written text tells them apart.
        EXPECT_EQ(LevelAssetFile::ToJson(*parsed), LevelAssetFile::ToJson(*full)) << text;
    }
    EXPECT_EQ(parseLines, log.lines()) << text;
}

// Two valid records come first, so the caller's text is record 3. References count from 1: a
// parentReferenceID of 2 names the section, while 3 would name the record itself and 4 lies past
// the end.
std::string Level(const std::string& third) {
    return R"({"levelNum": 3, "levelObjectList": [
        {"levelObjectType": 11, "name": "Level3"},
        {"levelObjectType": 8, "parentReferenceID": 1, "name": "Section", "terrainSeed": [1, -2]},
        )" +
           third + "]}";
}

}  // namespace

TEST(LevelAssetScanner, ReadsEveryLevelTheRepositoryHoldsAsTheWholeDocumentDoes) {
    int files = 0;
    for (const char* dir : {"/assets/levels", "/tests/data/levels"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 PARCELHOP_SOURCE_DIR + std::string(dir))) {
            if (entry.path().extension() != ".json" || entry.path().filename() == "orders.json")
                continue;
            const std::string text = ReadText(entry.path());
            ++files;
            const auto full = LevelAssetFile::ParseDocument(text, "level.json");
            ASSERT_TRUE(full) << entry.path();
            const auto scanned = LevelAssetScanner::Scan(text);
            ASSERT_TRUE(scanned) << entry.path() << " is written plain, so the quick pass reads it";
            EXPECT_EQ(*scanned, *full) << entry.path();
            EXPECT_EQ(LevelAssetFile::ToJson(*scanned), LevelAssetFile::ToJson(*full));
        }
    }
    // At least 17 files must have been compared; otherwise emptied folders would let the loop pass
    // without checking anything.
    EXPECT_GT(files, 16);
}

TEST(LevelAssetScanner, PlainTextIsReadQuicklyAndAnythingElseByTheWholeDocumentWithTheSameAnswer) {
    // Here plain means only that Scan returns a value. The level may still be refused afterwards,
    // and a text that isn't plain may still be accepted by the document reader.
    struct Case {
        std::string text;
        bool plain;  // read by the quick pass
    };
    // Many rows sit at a limit. 16777217 is 2^24 + 1, which a float can't hold, so it becomes
    // 16777216. A position of -10000 passes where 10000.001 is refused, 2147483648 is one more
    // than a 32-bit signed integer holds, and 01, .5 and 1. aren't JSON numbers.
    const std::vector<Case> cases = {
        // Numbers as the document reader converts them: through double, then to float.
        {Level(R"({"object0rotAngles": [1e-7, -0, -0.0, 0.30000000000000004, 16777217, 2.5E+1,
                   123456789012345678, 3.4028234e38, 0.1, 1.00000005960464477]})"),
         true},
        // One digit each side of the point, and its near misses.
        {Level(
             R"({"position": [-0.0, 9.9, 1.5e1], "object0rotAngles": [0.5, -7.2, 3.0E-1, 2.05]})"),
         true},
        {Level(R"({"object2rotAngles": [1.x]})"), false},
        {Level(R"({"position": [-10000, 9999.999, 0.5], "scale": [0.001, -1000, 1],
                   "rotation": [0, 0, -0.7071068, 0.7071068]})"),
         true},
        // Keys in any order, some left out.
        {Level(R"({"bridgeType": 2, "name": "Late", "parentReferenceID": 2, "terrainSeed": null,
                   "switchMoveReferences": [3, 0], "object1movePositions": [],
                   "tagName": "Interactive", "levelObjectType": 3, "playerColor": 4})"),
         true},
        {Level(R"({})"), true},
        {" \t\r\n" + Level(R"({"name": ""})") + "\n\n", true},
        // Names and indentation that end on either side of an eight-character word.
        {Level(R"({"name": "1234567", "tagName": "12345678"})"), true},
        {Level(R"({"name": "123456789", "tagName": "A name of more than twenty characters"})"),
         true},
        {Level("{\"name\":\n\t               \r\n                \"x\",\n        \n"
               "                         \"tagName\":                \"y\"}") +
             "                 ",
         true},
        // Left to the document reader, which accepts them.
        {Level(R"({"name": "Du", "name": "Twice"})"), false},
        {Level(R"({"name": "Caf\u00e9 \"x\""})"), false},
        {Level("{\"name\": \"Caf\xc3\xa9\"}"), false},
        {Level("{\"name\": \"Long enough for a word: caf\xc3\xa9\"}"), false},
        {Level(R"({"name": "Long enough for a word: \u00e9 \t and the rest"})"), false},
        {"\xef\xbb\xbf" + Level("{}"), false},
        {Level(R"({"object0rotAngles": [1234567890123456789, 1e-320]})"), false},
        {R"({"levelObjectList": [{"levelObjectType": 11, "name": "Level1"}], "levelNum": 2,
             "levelNum": 5})",
         false},
        // Left to the document reader, which names the fault.
        {Level(R"({"levelObjectType": 1.0})"), false},
        {Level(R"({"levelObjectType": 15})"), false},
        {Level(R"({"parentReferenceID": 3})"), false},
        {Level(R"({"switchRotReferences": [0, 4]})"), false},
        {Level(R"({"position": [0, 0, 10000.001]})"), false},
        {Level(R"({"scale": [1, 0, 1]})"), false},
        {Level(R"({"rotation": [0, 0, 0, 0]})"), false},
        {Level(R"({"rotation": [0, 0, 1]})"), false},
        {Level(R"({"object2rotAngles": [1e39]})"), false},
        {Level(R"({"object2rotAngles": [1e400]})"), false},
        {Level(R"({"object2rotAngles": [01]})"), false},
        {Level(R"({"object2rotAngles": [.5, 1.]})"), false},
        {Level(R"({"terrainSeed": [2147483648]})"), false},
        {Level(R"({"terrainSeed": nul})"), false},
        {Level(R"({"colour": 1})"), false},
        // Keys that begin or extend the one expected next, and a text that ends inside one.
        {Level(R"({"levelObjectTyp": 1})"), false},
        {Level(R"({"levelObjectTypes": 1})"), false},
        {Level(R"({"levelObjectType": 2, "parentReferenceIDx": 1})"), false},
        {R"({"levelNum": 1, "levelObjectList": [{"levelObjectTy)", false},
        {Level(R"({"name": "Tab	in name"})"), false},
        {Level("{\"name\": \"Long enough for a word\x01\"}"), false},
        {Level(R"([])"), false},
        {Level(R"({"name": "x",})"), false},
        {Level("{}") + " x", false},
        {Level("{}").substr(0, 60), false},
        // Plain, but the checks across records refuse it.
        {R"({"levelNum": 1, "levelObjectList": []})", true},
        {R"({"levelNum": 1, "levelObjectList": [{"levelObjectType": 3, "name": "Loose"}]})", true},
        {R"({"levelNum": 1})", false},
        {R"([1, 2])", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelAssetScanner::Scan(c.text).has_value(), c.plain) << c.text;
        ExpectSameAnswers(c.text);
    }
}

TEST(LevelAssetScanner, DecimalsOfEveryLengthReadAsTheDocumentReaderReadsThem) {
    // The fixed seed makes runs repeat. The distributions may map the same engine output
    // differently in another standard library, so the digits aren't the same everywhere.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> digit(0, 9), length(1, 18), sign(0, 3);
    std::string angles;
    for (int i = 0; i < 4000; ++i) {
        std::string number = sign(random) == 0 ? "-" : "";
        // The whole part has 1 to 8 digits and the fraction 1 to 18: a draw of 18 gives 18 % 8 + 1
        // = 3 whole digits.
        const int whole = length(random) % 8 + 1, fraction = length(random);
        // JSON allows no leading zero before other digits, so the first of several is drawn from 1
        // to 9; a draw of 9 gives 1 + 9 % 9 = 1. A lone whole digit may be 0.
        for (int k = 0; k < whole; ++k)
            number += static_cast<char>(
                '0' + (k == 0 && whole > 1 ? 1 + digit(random) % 9 : digit(random)));
        number += '.';
        for (int k = 0; k < fraction; ++k)
            number += static_cast<char>('0' + digit(random));
        angles += (i ? ", " : "") + number;
    }
    const std::string text = Level(R"({"object0rotAngles": [)" + angles + "]}");
    const auto scanned = LevelAssetScanner::Scan(text);
    // One number the quick pass declines would send the whole text to the document reader, and the
    // comparison below would then compare that reader with itself.
    ASSERT_TRUE(scanned);
    ExpectSameAnswers(text);
}

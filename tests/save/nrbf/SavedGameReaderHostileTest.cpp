/*
 * Feeds damaged and extreme streams to ReadSavedGame and expects a refusal with a reason, or a
 * record that survives being written and read again. Most streams start as the writer's output for
 * FullRecord and are then cut, overwritten or spliced at known offsets; the nesting test builds
 * its own with ByteWriter. The offsets hold only for that exact record, and the layout test checks
 * a few of them so that a shift shows up there.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "save/nrbf/ByteWriter.h"
#include "save/nrbf/SavedGameReader.h"
#include "save/nrbf/SavedGameWriter.h"

using namespace nrbf;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The offsets below depend on these values. A longer version string, for instance, would move
// everything after it, and a fifth hat would enlarge the array.
SavedGameRecord FullRecord() {
    SavedGameRecord r;
    r.soundDisabled = true;
    r.noShowAds = true;
    r.startingAppRev = "1.2.3";
    r.savedLevelNumber = 7;
    r.levSecProgress = 72;
    r.playerCoins = 1234;
    r.tutorialEventSent = true;
    r.playerHat = 6;
    r.earnedPlayerHats = std::vector<std::int32_t>{3, 1, 6};
    return r;
}

// Where things sit in the stream of FullRecord() (757 bytes).
constexpr std::size_t kRootRecord = 0x57, kMemberCount = 0x65, kRevisionType = 0x117,
                      kStringLength = 0x1b0, kSoundDisabled = 0x1a8, kStringId = 0x1ac,
                      kGameDataLibrary = 0x1a0, kHatName = 0x1c9, kListRef = 0x1ea,
                      kItemsRef = 0x296, kSize = 0x29a, kArrayLength = 0x2ac, kFirstItem = 0x2c0,
                      kMessageEnd = 0x2f4;

// Overwrites four bytes in little-endian order, whatever the host's own order: 77 becomes 4d 00 00
// 00 and -4 becomes fc ff ff ff. The stream keeps its size, so the other offsets stay valid.
void PutInt32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Replaces length bytes by another run that may be shorter or longer, so offsets past the splice
// no longer hold afterwards.
void Splice(Bytes& b, std::size_t at, std::size_t length, const Bytes& with) {
    b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + length));
    b.insert(b.begin() + static_cast<long>(at), with.begin(), with.end());
}

// Changes the first match only and does not resize, so both texts must be equally long or the
// bytes that follow would be hit. If nothing matches, the assertion leaves just this helper, and
// the stream stays as it was.
void ReplaceText(Bytes& b, std::string_view from, std::string_view to) {
    auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
    ASSERT_NE(at, b.end()) << from;
    std::copy(to.begin(), to.end(), at);
}

}  // namespace

TEST(SavedGameReaderHostile, LayoutOfTheBaseStreamIsAsAssumed) {
    const Bytes b = WriteSavedGame(FullRecord());
    // The MessageEnd record is a single byte at 0x2f4 (756), so the stream is 757 bytes long.
    ASSERT_EQ(b.size(), kMessageEnd + 1);
    EXPECT_EQ(b[kRootRecord], 5);
    EXPECT_EQ(b[kStringLength], 5);
    EXPECT_EQ(b[kFirstItem], 1);
    EXPECT_EQ(b[kMessageEnd], 11);
}

TEST(SavedGameReaderHostile, RejectsEveryTruncation) {
    const Bytes full = WriteSavedGame(FullRecord());
    // Runs from the empty input up to the stream that lacks only its last byte, so a missing
    // MessageEnd is refused even though all the values are there.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
        const auto result = ReadSavedGame(cut);
        ASSERT_FALSE(result) << "accepted the first " << n << " bytes";
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(SavedGameReaderHostile, SurvivesEverySingleByteChange) {
    // Some changes leave a valid stream (a value byte); none may crash or over-read, and
    // what is accepted must write back to a stream that reads the same.
    const Bytes full = WriteSavedGame(FullRecord());
    for (std::size_t at = 0; at < full.size(); ++at) {
        // The values sit at edges: 0x7f and 0x80 lie on either side of the top bit, which marks a
        // continued string length and the sign of an integer, and 0x0b is the MessageEnd record
        // type. Where the value equals the original byte, the stream is simply unchanged.
        for (std::uint8_t value : {0x00, 0x01, 0x0b, 0x7f, 0x80, 0xff}) {
            Bytes b = full;
            b[at] = value;
            const auto result = ReadSavedGame(b);
            if (!result) continue;
            const auto again = ReadSavedGame(WriteSavedGame(*result.record));
            ASSERT_TRUE(again) << again.error;
            EXPECT_EQ(*again.record, *result.record);
        }
    }
}

TEST(SavedGameReaderHostile, RejectsMalformedStreamsWithAReason) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        const char* error;  // a part of the expected reason
    };
    // Replacement names keep their length, as ReplaceText needs; savedLevelNumber and
    // gameDataRevision both have 16 letters. Some search texts include the length byte in front,
    // such as 08 before GameData, so that the match is the whole name rather than part of a longer
    // one.
    const std::vector<Case> cases = {
        {"empty input", [](Bytes& b) { b.clear(); }, "ends early"},
        {"no header", [](Bytes& b) { b[0] = 5; }, "not a serialization stream"},
        {"version 2.0", [](Bytes& b) { PutInt32(b, 9, 2); }, "version"},
        {"class record without types", [](Bytes& b) { b[kRootRecord] = 3; }, "ClassWithMembers"},
        {"array of primitives record", [](Bytes& b) { b[kRootRecord] = 15; }, "record type 15"},
        {"unknown record type", [](Bytes& b) { b[kRootRecord] = 0x42; }, "record type 66"},
        {"root is not GameData", [](Bytes& b) { ReplaceText(b, "\x08GameData", "\x08GameDatX"); },
         "not a GameData"},
        {"root id names the string", [](Bytes& b) { PutInt32(b, 1, 3); }, "not a class object"},
        {"root id names nothing", [](Bytes& b) { PutInt32(b, 1, 77); }, "missing"},
        {"hat class renamed", [](Bytes& b) { b[kHatName + 9] = 'z'; }, "not a PlayerHats"},
        {"hat member type renamed",
         [](Bytes& b) { ReplaceText(b, "\x0aPlayerHats\x02", "\x0aPlayerHatz\x02"); },
         "playerHat\" has the wrong type"},
        {"list of another type", [](Bytes& b) { ReplaceText(b, "[[PlayerHats,", "[[PlayerHatz,"); },
         "wrong type"},
        {"array type renamed", [](Bytes& b) { ReplaceText(b, "PlayerHats[]", "PlayerHatz[]"); },
         "wrong type"},
        {"member renamed", [](Bytes& b) { ReplaceText(b, "playerCoins", "playerCoinz"); },
         "unexpected GameData member \"playerCoinz\""},
        {"member twice", [](Bytes& b) { ReplaceText(b, "savedLevelNumber", "gameDataRevision"); },
         "appears twice"},
        {"Int64 revision", [](Bytes& b) { b[kRevisionType] = 9; }, "unsupported primitive type 9"},
        {"boolean byte 2", [](Bytes& b) { b[kSoundDisabled] = 2; }, "boolean byte 2"},
        {"huge string length",
         [](Bytes& b) {
             // Each byte carries seven bits, lowest first, so this reads as 2147483647. That is a
             // valid length, and it must fail because the stream is far shorter.
             Splice(b, kStringLength, 1, {0xff, 0xff, 0xff, 0xff, 0x07});
         },
         "ends early"},
        {"string length past 32 bits",
         [](Bytes& b) {
             // The fifth byte may add only the bits that still fit above the first 28; 0x7f adds
             // seven, which makes 35.
             Splice(b, kStringLength, 1, {0xff, 0xff, 0xff, 0xff, 0x7f});
         },
         "does not fit"},
        {"invalid UTF-8",
         [](Bytes& b) {
             // The literal is split because the 3 would otherwise be taken as another digit of the
             // hex escape. The two bytes c0 ae are an overlong form of a full stop, which UTF-8
             // forbids.
             ReplaceText(b, "1.2.3",
                         "1.\xc0\xae"
                         "3");
         },
         "UTF-8"},
        {"encoded surrogate", [](Bytes& b) { ReplaceText(b, "1.2.3", "\xed\xa0\x80.3"); }, "UTF-8"},
        {"huge member count", [](Bytes& b) { PutInt32(b, kMemberCount, INT32_MAX); },
         "member count"},
        {"negative member count", [](Bytes& b) { PutInt32(b, kMemberCount, -1); }, "member count"},
        {"huge array length", [](Bytes& b) { PutInt32(b, kArrayLength, INT32_MAX); }, "MessageEnd"},
        {"negative array length", [](Bytes& b) { PutInt32(b, kArrayLength, -4); },
         "negative array length"},
        {"null run past the array's end",
         [](Bytes& b) {
             // Four items of 13 bytes fill the array up to MessageEnd. One null run with a count
             // of 2147483647 takes their place, although the array has room for 4.
             Splice(b, kFirstItem, 13 * 4, {14, 0xff, 0xff, 0xff, 0x7f});
         },
         "does not fit the array"},
        {"empty null run",
         [](Bytes& b) {
             // This shorter null record has a one-byte count, here 0, which would fill no slot.
             Splice(b, kFirstItem, 13, {13, 0});
         },
         "null"},
        {"size above length", [](Bytes& b) { PutInt32(b, kSize, 5); }, "does not fit its 4"},
        {"unknown library", [](Bytes& b) { PutInt32(b, kGameDataLibrary, 9); },
         "library id 9 is not defined"},
        {"object id twice", [](Bytes& b) { PutInt32(b, kStringId, 1); }, "defined twice"},
        {"object id 0", [](Bytes& b) { PutInt32(b, kStringId, 0); }, "object id 0"},
        {"reference to nothing", [](Bytes& b) { PutInt32(b, kItemsRef, 99); }, "never defines"},
        {"list reference to the string", [](Bytes& b) { PutInt32(b, kListRef, 3); },
         "not a class object"},
        {"unknown metadata", [](Bytes& b) { PutInt32(b, kFirstItem + 5, -99); }, "metadata -99"},
        {"items are strings",
         [](Bytes& b) {
             // A string record with an id of its own, so that the refusal comes from its kind and
             // not from a repeated id.
             Splice(b, kFirstItem, 13, {6, 0x50, 0, 0, 0, 1, 'x'});
         },
         "not a class object"},
        {"null hat",
         [](Bytes& b) {
             // The list goes first, because its items refer to the class that the hat's record
             // defines; with the list present, removing the hat would also break those references.
             // The hat comes before the list, so its offsets still hold, and its 38 bytes become
             // one null record.
             auto noList = FullRecord();
             noList.earnedPlayerHats.reset();
             b = WriteSavedGame(noList);
             Splice(b, 0x1c3, 0x1e9 - 0x1c3, {10});
         },
         "playerHat is null"},
        {"MessageEnd inside a value", [](Bytes& b) { b[0x1ab] = 11; }, "member value"},
        {"trailing bytes", [](Bytes& b) { b.push_back(0); }, "follow the end"},
        {"a second message",
         [](Bytes& b) {
             // Copied first, since inserting a vector's own range into itself is not allowed.
             Bytes copy = b;
             b.insert(b.end(), copy.begin(), copy.end());
         },
         "follow the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = WriteSavedGame(FullRecord());
        c.change(b);
        const auto result = ReadSavedGame(b);
        EXPECT_FALSE(result);
        // Matching the reason keeps a case from passing because the stream was refused for some
        // unrelated fault.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
}

TEST(SavedGameReaderHostile, RejectsDeepNestingWithoutRunningOutOfStack) {
    // A class whose one Object member holds another of its kind in place, 200000 deep.
    ByteWriter w;
    // The header: a zero byte, then root id 1, header id -1 and version 1.0.
    w.WriteByte(0);
    for (std::int32_t x : {1, -1, 1, 0})
        w.WriteInt32(x);
    w.WriteByte(12);
    w.WriteInt32(1);
    w.WriteString("L");
    w.WriteByte(5);
    w.WriteInt32(1);
    w.WriteString("GameData");
    w.WriteInt32(1);
    w.WriteString("next");
    w.WriteByte(2);
    w.WriteInt32(1);
    // Each record is the value of the member before it and reuses class 1 by its id, so it costs
    // only 9 bytes, about 1.8 MB in all. A reader that recursed without a limit would use up its
    // stack here.
    for (std::int32_t id = 2; id < 200000; ++id) {
        w.WriteByte(1);
        w.WriteInt32(id);
        w.WriteInt32(1);
    }
    // A null ends the innermost object and 11 ends the message, so the stream is complete and
    // truncation cannot be the reason for the refusal.
    w.WriteByte(10);
    w.WriteByte(11);
    const auto result = ReadSavedGame(w.bytes());
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("nested too deeply"), std::string::npos) << result.error;
}

/*
 * Tests ReadSavedGame on two kinds of input: stored .NET samples compared with their known values,
 * and streams built by hand. For the second kind, a Variant describes one departure from a common
 * saved game, BuildVariant turns it into bytes, and the tests check either the decoded record or
 * the error text. The builder writes records strictly in stream order, so ids, member names, type
 * codes and values have to agree with each other across its steps.
 */
#include <gtest/gtest.h>

#include "save/nrbf/ByteWriter.h"
#include "save/nrbf/NrbfSamples.h"
#include "save/nrbf/RecordTypes.h"
#include "save/nrbf/SavedGameReader.h"
#include "save/nrbf/SavedGameWriter.h"

using namespace nrbf;
using nrbf_samples::Bytes;

TEST(SavedGameReader, ReadsEveryDotNetSample) {
    for (auto name : {"default", "full", "full-parcelhop", "nulls"}) {
        SCOPED_TRACE(name);
        const auto result = ReadSavedGame(nrbf_samples::Save(name));
        // Stops the test on failure, because the next line dereferences the record.
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(*result.record, nrbf_samples::Values(name));
    }
}

namespace {

// Streams of the saved game's shape in the forms BinaryFormatter's reader also accepts but
// our writer does not produce.
struct Variant {
    bool positiveIds = false;      // nested and item hats with positive ids
    bool fullItemRecords = false;  // every item a full class record, not ClassWithId
    std::int32_t capacity = 4;     // the array's length
    std::int32_t size = 3;         // the list's _size
    std::int32_t version = 3;      // the list's _version
    std::uint8_t spareNulls = 0;   // 0, or the null-run record that ends the array
    std::int32_t nullsFrom = -1;   // where that run starts; -1: at _size
    bool reorderListMembers = false;
};

// With the default capacity of 4 and size of 3, the spare slot holds hat 2, so a reader that
// ignored _size would return four hats instead of 3, 1, 6.
constexpr std::int32_t kHats[] = {3, 1, 6, 2, 5};

Bytes BuildVariant(const Variant& v) {
    ByteWriter w;
    auto rec = [&](RecordType t) { w.WriteByte(static_cast<std::uint8_t>(t)); };
    rec(RecordType::SerializedStreamHeader);
    // The first number is the root object's id and must equal the id 1 given to the GameData
    // record below.
    for (std::int32_t x : {1, -1, 1, 0})
        w.WriteInt32(x);
    rec(RecordType::BinaryLibrary);
    // Library id 2 is repeated wherever a class or type info names its library, so all those
    // places must change together.
    w.WriteInt32(2);
    w.WriteString("SomeGame, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null");
    const std::string listType =
        "System.Collections.Generic.List`1[[PlayerHats, SomeGame, Version=2.3.0.0]]";

    rec(RecordType::ClassWithMembersAndTypes);
    w.WriteInt32(1);
    w.WriteString("GameData");
    w.WriteInt32(11);
    for (auto n : {"gameDataRevision", "soundDisabled", "vibrationDisabled", "noShowAds",
                   "startingAppRev", "savedLevelNumber", "levSecProgress", "playerCoins",
                   "tutorialEventSent", "playerHat", "earnedPlayerHats"}) {
        w.WriteString(n);
    }
    // One type code per member, in the order of the names. The eight zeros are primitives, and
    // each takes one byte from the next loop; the string needs nothing more, while codes 4 and 3
    // are followed by the class names written after that loop.
    for (std::uint8_t t : {0, 0, 0, 0, 1, 0, 0, 0, 0, 4, 3})
        w.WriteByte(t);
    for (std::uint8_t p : {8, 1, 1, 1, 8, 8, 8, 1})
        w.WriteByte(p);
    w.WriteString("PlayerHats");
    w.WriteInt32(2);
    w.WriteString(listType);
    w.WriteInt32(2);
    w.WriteInt32(0);
    // Only vibrationDisabled is set, so a reader that mixed up neighbouring flags would fail the
    // checks.
    for (std::uint8_t b : {0, 1, 0})
        w.WriteByte(b);
    rec(RecordType::BinaryObjectString);
    w.WriteInt32(3);
    w.WriteString("0.9");
    for (std::int32_t x : {2, 21, 50})
        w.WriteInt32(x);
    w.WriteByte(0);
    // Affects hat ids only; the list and its array keep 5 and 6, which the member references rely
    // on.
    const std::int32_t sign = v.positiveIds ? 1 : -1;
    auto fullHat = [&](std::int32_t id, std::int32_t value) {
        rec(RecordType::ClassWithMembersAndTypes);
        w.WriteInt32(id);
        w.WriteString("PlayerHats");
        w.WriteInt32(1);
        w.WriteString("value__");
        w.WriteByte(0);
        w.WriteByte(8);
        w.WriteInt32(2);
        w.WriteInt32(value);
    };
    fullHat(4 * sign, 7);
    // Points forward: the list with id 5 is written only after the root's members are complete.
    rec(RecordType::MemberReference);
    w.WriteInt32(5);

    rec(RecordType::SystemClassWithMembersAndTypes);
    w.WriteInt32(5);
    w.WriteString(listType);
    w.WriteInt32(3);
    // Names, type codes, extra type info and values all have to follow the same member order, so
    // each branch writes the whole sequence itself.
    if (v.reorderListMembers) {
        for (auto n : {"_size", "_version", "_items"})
            w.WriteString(n);
        // The first three bytes are the type codes; the two 8s are already the primitive types of
        // _size and _version, which precede the array's class name because _items is last.
        for (std::uint8_t t : {0, 0, 4, 8, 8})
            w.WriteByte(t);
        w.WriteString("PlayerHats[]");
        w.WriteInt32(2);
        w.WriteInt32(v.size);
        w.WriteInt32(v.version);
        rec(RecordType::MemberReference);
        w.WriteInt32(6);
    } else {
        for (auto n : {"_items", "_size", "_version"})
            w.WriteString(n);
        for (std::uint8_t t : {4, 0, 0})
            w.WriteByte(t);
        w.WriteString("PlayerHats[]");
        w.WriteInt32(2);
        w.WriteByte(8);
        w.WriteByte(8);
        rec(RecordType::MemberReference);
        w.WriteInt32(6);
        w.WriteInt32(v.size);
        w.WriteInt32(v.version);
    }
    rec(RecordType::BinaryArray);
    w.WriteInt32(6);
    w.WriteByte(0);
    w.WriteInt32(1);
    w.WriteInt32(v.capacity);
    w.WriteByte(4);
    w.WriteString("PlayerHats");
    w.WriteInt32(2);
    // Item ids start after those used above, and the array record itself has id 6.
    std::int32_t id = 7;
    for (std::int32_t i = 0; i < v.capacity; ++i, ++id) {
        // A single run record covers all remaining slots, hence the break. With capacity 40 and
        // size 3, three hats are written and then a run of 37.
        if (i >= (v.nullsFrom < 0 ? v.size : v.nullsFrom) && v.spareNulls != 0) {
            w.WriteByte(v.spareNulls);
            const std::int32_t run = v.capacity - i;
            if (v.spareNulls == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
                w.WriteInt32(run);
            } else {
                // This form stores its count in one byte, so a run above 255 would be cut short;
                // longer runs need ObjectNullMultiple.
                w.WriteByte(static_cast<std::uint8_t>(run));
            }
            break;
        }
        const std::int32_t value = i < 5 ? kHats[i] : 0;
        if (v.fullItemRecords) {
            fullHat(id * sign, value);
        } else {
            rec(RecordType::ClassWithId);
            w.WriteInt32(id * sign);
            // Refers to the playerHat record, whose class layout this item reuses, so the sign
            // must match the one used there.
            w.WriteInt32(4 * sign);
            w.WriteInt32(value);
        }
    }
    rec(RecordType::MessageEnd);
    return w.Take();
}

}  // namespace

TEST(SavedGameReader, AcceptsWhatDotNetAccepts) {
    const Variant ids{.positiveIds = true};
    const Variant exactCapacity{.capacity = 3};
    const Variant versionZero{.version = 0};
    const Variant fullItems{.fullItemRecords = true};
    // Slots 5 to 7 are written as hat 0, a plausible value that must still be left out of the
    // result.
    const Variant sizeBelowLength{.capacity = 8, .size = 5};
    const Variant nullRun{.capacity = 40, .spareNulls = 13};
    // The run of 99997 slots fits only the record with a four-byte count.
    const Variant nullRunLong{.capacity = 100000, .spareNulls = 14};
    const Variant reordered{.reorderListMembers = true};
    const Variant empty{.capacity = 0, .size = 0, .version = 0};
    struct Case {
        const char* name;
        Variant v;
        std::vector<std::int32_t> hats;
    };
    const std::vector<std::int32_t> three{3, 1, 6};
    for (const auto& c : {Case{"positive ids", ids, three},
                          {"no spare capacity", exactCapacity, three},
                          {"version 0", versionZero, three},
                          {"items as full records", fullItems, three},
                          {"size below length", sizeBelowLength, {3, 1, 6, 2, 5}},
                          {"spare slots as a short null run", nullRun, three},
                          {"spare slots as a long null run", nullRunLong, three},
                          {"list members in another order", reordered, three},
                          {"empty array", empty, {}}}) {
        SCOPED_TRACE(c.name);
        const auto result = ReadSavedGame(BuildVariant(c.v));
        ASSERT_TRUE(result) << result.error;
        const SavedGameRecord& r = *result.record;
        // These fields are the same in all variants; checking them shows that a changed list does
        // not disturb the members read before it.
        EXPECT_EQ(r.startingAppRev, "0.9");
        EXPECT_TRUE(r.vibrationDisabled);
        EXPECT_FALSE(r.soundDisabled);
        EXPECT_EQ(r.savedLevelNumber, 2);
        EXPECT_EQ(r.levSecProgress, 21);
        EXPECT_EQ(r.playerCoins, 50);
        EXPECT_EQ(r.playerHat, 7);
        EXPECT_EQ(r.earnedPlayerHats, c.hats);
    }
}

TEST(SavedGameReader, RejectsListsThatDoNotHold_sizeHats) {
    const Variant sizeAboveLength{.capacity = 2, .size = 3};
    const Variant negativeSize{.size = -1};
    // One hat, then a run over slots 1 to 3: slots 1 and 2 lie inside the size of 3, so the list
    // claims hats that are null.
    const Variant nullInsideSize{.capacity = 4, .size = 3, .spareNulls = 13, .nullsFrom = 1};
    const Variant allNull{.capacity = 3, .size = 3, .spareNulls = 14, .nullsFrom = 0};
    for (const auto& v : {sizeAboveLength, negativeSize, nullInsideSize, allNull}) {
        const auto result = ReadSavedGame(BuildVariant(v));
        EXPECT_FALSE(result);
        // Checks the reason as well, so that a stream refused for some unrelated error does not
        // pass.
        EXPECT_NE(result.error.find("hat list"), std::string::npos) << result.error;
    }
    // The same null run is fine where it only covers spare slots.
    EXPECT_TRUE(ReadSavedGame(BuildVariant({.capacity = 3, .size = 0, .spareNulls = 14})));
}

#include <gtest/gtest.h>

#include "save/nrbf/NrbfSamples.h"
#include "save/nrbf/SavedGameReader.h"
#include "save/nrbf/SavedGameWriter.h"

using namespace nrbf;
using nrbf_samples::Bytes;

namespace {

constexpr std::string_view kSampleNames[] = {"default", "full", "nulls"};

// The samples with the library renamed: the same length, so every offset stays put.
Bytes AsOurLibrary(const Bytes& sample) {
    return nrbf_samples::ReplaceAll(sample, nrbf_samples::kCheckLibrary, names::kParcelhopLibrary);
}

// The list's length, size and version, found behind its `PlayerHats[]` type info.
struct ListFacts {
    std::int32_t length, size, version;
};
ListFacts FindListFacts(const Bytes& bytes) {
    const std::string_view marker = "PlayerHats[]";
    const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    auto i = static_cast<std::size_t>(at - bytes.begin()) + marker.size() + 4 + 2;
    auto int32At = [&](std::size_t o) {
        return static_cast<std::int32_t>(bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 |
                                         static_cast<std::uint32_t>(bytes[o + 3]) << 24);
    };
    // _items reference (5), _size, _version, then the array: type, id, kind, rank, length.
    return {int32At(i + 5 + 8 + 1 + 4 + 1 + 4), int32At(i + 5), int32At(i + 9)};
}

}  // namespace

TEST(SavedGameWriter, ReproducesDotNetBytesExactly) {
    // Written by .NET through a binder that renamed the library: the array type keeps the
    // real assembly, as a second library record.
    WriterOptions renamed;
    renamed.arrayLibraryName = nrbf_samples::kCheckLibrary;
    EXPECT_EQ(WriteSavedGame(nrbf_samples::Values("full-parcelhop"), renamed),
              nrbf_samples::Save("full-parcelhop"));

    for (auto name : kSampleNames) {
        SCOPED_TRACE(name);
        const auto values = nrbf_samples::Values(name);
        const auto sample = nrbf_samples::Save(name);
        EXPECT_EQ(WriteSavedGame(values), AsOurLibrary(sample));
        WriterOptions theirs;
        theirs.libraryName = nrbf_samples::kCheckLibrary;
        EXPECT_EQ(WriteSavedGame(values, theirs), sample);
    }
}

TEST(SavedGameWriter, ListGrowsAsAddCallsWouldGrowIt) {
    struct Case {
        int hats;
        std::int32_t capacity;
    };
    for (const Case c : {Case{0, 0}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {17, 32}}) {
        SCOPED_TRACE(c.hats);
        SavedGameRecord r;
        r.earnedPlayerHats = std::vector<std::int32_t>(static_cast<std::size_t>(c.hats), 7);
        const Bytes bytes = WriteSavedGame(r);
        const ListFacts facts = FindListFacts(bytes);
        EXPECT_EQ(facts.length, c.capacity);
        EXPECT_EQ(facts.size, c.hats);
        EXPECT_EQ(facts.version, c.hats);
        const auto back = ReadSavedGame(bytes);
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(*back.record, r);
    }
}

TEST(SavedGameWriter, RoundTripsEdgeValues) {
    SavedGameRecord extremes;
    extremes.gameDataRevision = INT32_MIN;
    extremes.soundDisabled = extremes.vibrationDisabled = extremes.noShowAds = true;
    extremes.tutorialEventSent = true;
    extremes.startingAppRev = std::string(300, 'v') + "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xa9";
    extremes.savedLevelNumber = INT32_MAX;
    extremes.levSecProgress = -1;
    extremes.playerCoins = INT32_MAX;
    extremes.playerHat = 99;  // a hat this build does not know survives the trip
    extremes.earnedPlayerHats = std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, -5};

    SavedGameRecord emptyText;
    emptyText.startingAppRev = "";
    emptyText.earnedPlayerHats = std::vector<std::int32_t>{};

    SavedGameRecord nulls;  // neither text nor list

    for (const auto& r : {extremes, emptyText, nulls}) {
        const auto back = ReadSavedGame(WriteSavedGame(r));
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(*back.record, r);
    }
}

/*
 * Serializes a record in one forward pass: header, library, the root class with its values, then
 * the list and its array if there is one, and an end marker. Ids come from a running counter, so
 * the order of the calls that draw them is part of the output and moving one changes the bytes.
 * The library, hat metadata and list ids are remembered as they are drawn, and the later steps
 * that refer to them rely on that. A Writer serves for a single Write, because the buffer is moved
 * out and the counter is not reset.
 */
#include "save/nrbf/SavedGameWriter.h"

#include <array>
#include <climits>
#include <string_view>

#include "save/nrbf/ByteWriter.h"
#include "save/nrbf/RecordTypes.h"

namespace nrbf {
namespace {

struct MemberSpec {
    std::string_view name;
    BinaryType type;
    PrimitiveType primitive;  // for Primitive members
};

// WriteGameData writes the values by hand in this same order. A value carries no name in the
// stream and is matched to its member by position, so the table and that code must change
// together.
constexpr std::array<MemberSpec, 11> kGameDataMembers{{
    {"gameDataRevision", BinaryType::Primitive, PrimitiveType::Int32},
    {"soundDisabled", BinaryType::Primitive, PrimitiveType::Boolean},
    {"vibrationDisabled", BinaryType::Primitive, PrimitiveType::Boolean},
    {"noShowAds", BinaryType::Primitive, PrimitiveType::Boolean},
    {"startingAppRev", BinaryType::String, PrimitiveType::None},
    {"savedLevelNumber", BinaryType::Primitive, PrimitiveType::Int32},
    {"levSecProgress", BinaryType::Primitive, PrimitiveType::Int32},
    {"playerCoins", BinaryType::Primitive, PrimitiveType::Int32},
    {"tutorialEventSent", BinaryType::Primitive, PrimitiveType::Boolean},
    {"playerHat", BinaryType::Class, PrimitiveType::None},
    {"earnedPlayerHats", BinaryType::SystemClass, PrimitiveType::None},
}};

class Writer {
  public:
    Writer(const SavedGameRecord& record, const WriterOptions& options)
        : record_(record), options_(options) {
        listType_ =
            std::string(names::kListPrefix) + options.libraryName + std::string(names::kListSuffix);
    }

    // With a version string and a list, and no separate array library, the root is 1, the library
    // 2, the string 3, the player's hat -4, the list 5, the array 6, and the array's hats run from
    // -7 downwards.
    std::vector<std::uint8_t> Write() {
        // Ids come from one counter shared by objects and libraries, in the order the
        // formatter meets them; value types written in place take the negated next id.
        const std::int32_t rootId = NextId();
        out_.WriteByte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        // The header holds the root id, a header id, and the format version 1.0, which is the one
        // the parser accepts.
        out_.WriteInt32(rootId);
        out_.WriteInt32(-1);
        out_.WriteInt32(1);
        out_.WriteInt32(0);
        // The library goes before the root because class records refer to it by id, and the parser
        // wants it defined by then.
        libraryId_ = WriteLibrary(options_.libraryName);
        WriteGameData(rootId);
        // Zero means that WriteGameData wrote the list as null; drawn ids start at 1.
        if (listId_ != 0) WriteList();
        out_.WriteByte(static_cast<std::uint8_t>(RecordType::MessageEnd));
        return out_.Take();
    }

  private:
    std::int32_t NextId() { return nextId_++; }
    void Record(RecordType type) { out_.WriteByte(static_cast<std::uint8_t>(type)); }

    std::int32_t WriteLibrary(std::string_view name) {
        const std::int32_t id = NextId();
        Record(RecordType::BinaryLibrary);
        out_.WriteInt32(id);
        out_.WriteString(name);
        return id;
    }

    void WriteGameData(std::int32_t id) {
        Record(RecordType::ClassWithMembersAndTypes);
        out_.WriteInt32(id);
        out_.WriteString(names::kGameData);
        out_.WriteInt32(static_cast<std::int32_t>(kGameDataMembers.size()));
        // The metadata goes out in columns: all the names, then all the type bytes, then the extra
        // details of those types that have them. A String member adds nothing to the third column.
        for (const auto& m : kGameDataMembers)
            out_.WriteString(m.name);
        for (const auto& m : kGameDataMembers)
            out_.WriteByte(static_cast<std::uint8_t>(m.type));
        for (const auto& m : kGameDataMembers) {
            if (m.type == BinaryType::Primitive) {
                out_.WriteByte(static_cast<std::uint8_t>(m.primitive));
            } else if (m.type == BinaryType::Class) {
                out_.WriteString(names::kPlayerHats);
                out_.WriteInt32(libraryId_);
            } else if (m.type == BinaryType::SystemClass) {
                out_.WriteString(listType_);
            }
        }
        out_.WriteInt32(libraryId_);

        out_.WriteInt32(record_.gameDataRevision);
        out_.WriteBoolean(record_.soundDisabled);
        out_.WriteBoolean(record_.vibrationDisabled);
        out_.WriteBoolean(record_.noShowAds);
        // A null string draws no id, so the ids after it are one lower than they would be
        // otherwise.
        if (record_.startingAppRev) {
            Record(RecordType::BinaryObjectString);
            out_.WriteInt32(NextId());
            out_.WriteString(*record_.startingAppRev);
        } else {
            Record(RecordType::ObjectNull);
        }
        out_.WriteInt32(record_.savedLevelNumber);
        out_.WriteInt32(record_.levSecProgress);
        out_.WriteInt32(record_.playerCoins);
        out_.WriteBoolean(record_.tutorialEventSent);
        WriteHatClass(record_.playerHat);
        if (record_.earnedPlayerHats) {
            // A reference type: written after the root, referenced here.
            listId_ = NextId();
            Record(RecordType::MemberReference);
            out_.WriteInt32(listId_);
        } else {
            Record(RecordType::ObjectNull);
        }
    }

    // The first boxed PlayerHats carries the class metadata; later ones refer to it.
    void WriteHatClass(std::int32_t value) {
        hatMetadataId_ = -NextId();
        Record(RecordType::ClassWithMembersAndTypes);
        out_.WriteInt32(hatMetadataId_);
        out_.WriteString(names::kPlayerHats);
        out_.WriteInt32(1);
        out_.WriteString(names::kEnumValue);
        out_.WriteByte(static_cast<std::uint8_t>(BinaryType::Primitive));
        out_.WriteByte(static_cast<std::uint8_t>(PrimitiveType::Int32));
        out_.WriteInt32(libraryId_);
        out_.WriteInt32(value);
    }

    // Works only after WriteHatClass has set the metadata id. The hat's own new id comes first,
    // then the id of the hat that carried the class description.
    void WriteHatWithId(std::int32_t value) {
        Record(RecordType::ClassWithId);
        out_.WriteInt32(-NextId());
        out_.WriteInt32(hatMetadataId_);
        out_.WriteInt32(value);
    }

    void WriteList() {
        const auto& hats = *record_.earnedPlayerHats;
        const auto size = static_cast<std::int32_t>(hats.size());
        std::int32_t arrayLibrary = libraryId_;
        // The extra library record draws an id, so the array and its hats move up by one: the
        // array is then 7 instead of 6 in the example at Write.
        if (!options_.arrayLibraryName.empty() &&
            options_.arrayLibraryName != options_.libraryName) {
            arrayLibrary = WriteLibrary(options_.arrayLibraryName);
        }

        Record(RecordType::SystemClassWithMembersAndTypes);
        out_.WriteInt32(listId_);
        out_.WriteString(listType_);
        out_.WriteInt32(3);
        out_.WriteString(names::kListItems);
        out_.WriteString(names::kListSize);
        out_.WriteString(names::kListVersion);
        out_.WriteByte(static_cast<std::uint8_t>(BinaryType::Class));
        out_.WriteByte(static_cast<std::uint8_t>(BinaryType::Primitive));
        out_.WriteByte(static_cast<std::uint8_t>(BinaryType::Primitive));
        out_.WriteString(names::kPlayerHatsArray);
        out_.WriteInt32(arrayLibrary);
        out_.WriteByte(static_cast<std::uint8_t>(PrimitiveType::Int32));
        out_.WriteByte(static_cast<std::uint8_t>(PrimitiveType::Int32));
        const std::int32_t arrayId = NextId();
        Record(RecordType::MemberReference);
        out_.WriteInt32(arrayId);
        // These are _size and then _version, following the order of the names above.
        out_.WriteInt32(size);
        out_.WriteInt32(size);  // one Add per hat

        // Five hats give a capacity of 8, so three zero hats follow the real ones. An empty list
        // gives 0, and the array record is still written, with no elements, because the list
        // refers to it.
        const std::int32_t capacity = ListCapacityAfterAdds(size);
        Record(RecordType::BinaryArray);
        out_.WriteInt32(arrayId);
        out_.WriteByte(static_cast<std::uint8_t>(BinaryArrayType::Single));
        out_.WriteInt32(1);
        out_.WriteInt32(capacity);
        out_.WriteByte(static_cast<std::uint8_t>(BinaryType::Class));
        out_.WriteString(names::kPlayerHats);
        // The elements name the main library even when the array type was declared under the other
        // one.
        out_.WriteInt32(libraryId_);
        // Spare capacity holds the enum's zero value: the element type is a value type.
        for (std::int32_t i = 0; i < capacity; ++i)
            WriteHatWithId(i < size ? hats[static_cast<std::size_t>(i)] : 0);
    }

    const SavedGameRecord& record_;
    const WriterOptions& options_;
    std::string listType_;
    ByteWriter out_;
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
    std::int32_t hatMetadataId_ = 0;
    std::int32_t listId_ = 0;
};

}  // namespace

// Starts at 4 and doubles until the count fits, so 9 gives 16. The arithmetic is 64-bit because a
// count above 1073741824 doubles to 2147483648, which does not fit 32 bits; the count itself is
// returned then.
std::int32_t ListCapacityAfterAdds(std::int32_t count) {
    if (count <= 0) return 0;
    std::int64_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return capacity > INT32_MAX ? count : static_cast<std::int32_t>(capacity);
}

std::vector<std::uint8_t> WriteSavedGame(const SavedGameRecord& record,
                                         const WriterOptions& options) {
    return Writer(record, options).Write();
}

}  // namespace nrbf

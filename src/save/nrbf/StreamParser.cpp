/*
 * Reads a serialization stream into an object graph in one forward pass. A loop takes the
 * top-level records, and an object found in place as a member or array element is read recursively
 * and stored under its own id, so that its parent holds just a reference to it. References may
 * point forward, so they are collected with their offsets and checked after the end marker;
 * libraries and class metadata must be defined before they are used. A breach of the format throws
 * ParseError with a byte offset, and no partial graph is returned.
 */
#include "save/nrbf/StreamParser.h"

#include <string>

#include "save/nrbf/ByteReader.h"
#include "save/nrbf/ParseError.h"

namespace nrbf {
namespace {

// A saved game nests three objects deep (record, list, array, item); anything far deeper is
// hostile, and recursion must not run the stack out.
constexpr int kMaxDepth = 32;

// The table is indexed by the type byte, so its order must follow the RecordType numbering. Type 9
// gives "record type 9 (MemberReference)", while 18 lies past the table and gives just "record
// type 18".
std::string RecordName(std::uint8_t type) {
    static constexpr const char* kNames[] = {"SerializedStreamHeader",
                                             "ClassWithId",
                                             "SystemClassWithMembers",
                                             "ClassWithMembers",
                                             "SystemClassWithMembersAndTypes",
                                             "ClassWithMembersAndTypes",
                                             "BinaryObjectString",
                                             "BinaryArray",
                                             "MemberPrimitiveTyped",
                                             "MemberReference",
                                             "ObjectNull",
                                             "MessageEnd",
                                             "BinaryLibrary",
                                             "ObjectNullMultiple256",
                                             "ObjectNullMultiple",
                                             "ArraySinglePrimitive",
                                             "ArraySingleObject",
                                             "ArraySingleString"};
    std::string text = "record type " + std::to_string(type);
    if (type < std::size(kNames)) text += std::string(" (") + kNames[type] + ")";
    return text;
}

// These are the records that ReadObject has a case for; a new kind has to be added in both places.
// The other record types are refused by the callers, with a message that suits the place where
// they turned up.
bool IsObjectRecord(RecordType t) {
    return t == RecordType::ClassWithId || t == RecordType::SystemClassWithMembersAndTypes ||
           t == RecordType::ClassWithMembersAndTypes || t == RecordType::BinaryObjectString ||
           t == RecordType::BinaryArray;
}

class StreamParser {
  public:
    explicit StreamParser(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    ObjectGraph Parse() {
        ReadHeader();
        for (;;) {
            // Taken before the type byte is consumed, so that errors point at the start of the
            // record.
            const std::size_t at = in_.offset();
            const std::uint8_t byte = in_.ReadByte();
            const auto type = static_cast<RecordType>(byte);
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary) {
                ReadLibrary();
            } else if (IsObjectRecord(type)) {
                ReadObject(type, at, 0);
            } else {
                throw ParseError(at, "unexpected " + RecordName(byte));
            }
        }
        if (!in_.atEnd()) {
            in_.Fail(std::to_string(in_.remaining()) + " bytes follow the end of the message");
        }
        // This has to wait for the end of the stream, since the root may refer to a list that is
        // written after it. The root id is not in this collection; whether an object has it shows
        // when the graph is used.
        for (const auto& [id, at] : references_) {
            if (!graph_.objects.contains(id)) {
                throw ParseError(at, "reference to object " + std::to_string(id) +
                                         ", which the stream never defines");
            }
        }
        // A member is not moved on return by itself, hence the explicit move, which spares a copy
        // of the whole graph. The parser's own graph is given up here, so Parse is for one call.
        return std::move(graph_);
    }

  private:
    void ReadHeader() {
        const std::uint8_t type = in_.ReadByte();
        if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            throw ParseError(0, "not a serialization stream: it starts with " + RecordName(type));
        }
        graph_.rootId = in_.ReadInt32();
        in_.ReadInt32();  // header id: not used by readers
        const std::int32_t major = in_.ReadInt32();
        const std::int32_t minor = in_.ReadInt32();
        if (major != 1 || minor != 0) {
            in_.Fail("unsupported format version " + std::to_string(major) + "." +
                     std::to_string(minor));
        }
    }

    // Library ids must be positive, whereas object ids may be negative. They are kept in a map of
    // their own, and a failed emplace means that the id is already taken.
    void ReadLibrary() {
        const std::size_t at = in_.offset();
        const std::int32_t id = in_.ReadInt32();
        if (id <= 0) throw ParseError(at, "library id " + std::to_string(id) + " is not positive");
        std::string name = in_.ReadString();
        if (!graph_.libraries.emplace(id, std::move(name)).second) {
            throw ParseError(at, "library id " + std::to_string(id) + " defined twice");
        }
    }

    void CheckLibrary(std::int32_t id, std::size_t at) const {
        if (!graph_.libraries.contains(id)) {
            throw ParseError(at, "library id " + std::to_string(id) + " is not defined");
        }
    }

    // Zero is refused, but negative ids pass, because value types written in place carry them. The
    // duplicate check here catches objects that are already stored, before the rest of the record
    // is read.
    std::int32_t ReadObjectId() {
        const std::size_t at = in_.offset();
        const std::int32_t id = in_.ReadInt32();
        if (id == 0) throw ParseError(at, "object id 0");
        if (graph_.objects.contains(id)) {
            throw ParseError(at, "object id " + std::to_string(id) + " defined twice");
        }
        return id;
    }

    void Store(std::int32_t id, std::size_t at, Object object) {
        // Nested objects are stored first, so the id is checked again here.
        if (!graph_.objects.emplace(id, std::move(object)).second) {
            throw ParseError(at, "object id " + std::to_string(id) + " defined twice");
        }
    }

    // Reads one object record whose type byte (at offset `at`) is already consumed; returns
    // its id.
    std::int32_t ReadObject(RecordType type, std::size_t at, int depth) {
        // Top-level objects have depth 0 and each object in place adds one, so depth 32 is still
        // read and depth 33 is refused. Arrays and classes count alike.
        if (depth > kMaxDepth) throw ParseError(at, "objects are nested too deeply");
        switch (type) {
            case RecordType::BinaryObjectString: {
                const std::int32_t id = ReadObjectId();
                Store(id, at, StringObject{in_.ReadString()});
                return id;
            }
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::SystemClassWithMembersAndTypes: {
                const std::int32_t id = ReadObjectId();
                auto info = ReadClassInfo(type == RecordType::SystemClassWithMembersAndTypes);
                // The metadata is registered before the values are read, so that an object nested
                // in this one can already refer to it. This also catches a nested class record
                // that reuses the id of the one enclosing it, which is not stored yet.
                if (!metadata_.emplace(id, info).second) {
                    throw ParseError(at,
                                     "class metadata id " + std::to_string(id) + " defined twice");
                }
                return ReadClassValues(id, at, std::move(info), depth);
            }
            case RecordType::ClassWithId: {
                // The record has a new id of its own, followed by the id of an earlier object that
                // carried the full class description. The description is shared by pointer, not
                // copied.
                const std::int32_t id = ReadObjectId();
                const std::size_t metaAt = in_.offset();
                const std::int32_t metadataId = in_.ReadInt32();
                const auto found = metadata_.find(metadataId);
                if (found == metadata_.end()) {
                    throw ParseError(metaAt, "class metadata " + std::to_string(metadataId) +
                                                 " is not defined before its use");
                }
                return ReadClassValues(id, at, found->second, depth);
            }
            case RecordType::BinaryArray:
                return ReadArray(at, depth);
            default:
                throw ParseError(at, "unexpected " + RecordName(static_cast<std::uint8_t>(type)));
        }
    }

    std::shared_ptr<const ClassInfo> ReadClassInfo(bool system) {
        auto info = std::make_shared<ClassInfo>();
        info->system = system;
        info->name = in_.ReadString();
        const std::size_t countAt = in_.offset();
        const std::int32_t count = in_.ReadInt32();
        // Each member takes at least a name byte and a type byte.
        if (count < 0 || static_cast<std::size_t>(count) > in_.remaining() / 2) {
            throw ParseError(
                countAt, "member count " + std::to_string(count) + " does not fit the bytes left");
        }
        info->members.resize(static_cast<std::size_t>(count));
        // The description is stored in columns, so three passes are needed: all the names, all the
        // types, then the extra details. Reading member by member would take the bytes in the
        // wrong order.
        for (auto& m : info->members)
            m.name = in_.ReadString();
        for (auto& m : info->members) {
            const std::uint8_t t = in_.ReadByte();
            if (t > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
                in_.Fail("unknown member type " + std::to_string(t));
            }
            m.type = static_cast<BinaryType>(t);
        }
        for (auto& m : info->members)
            ReadAdditionalInfo(m.type, m.primitive, m.typeName, m.libraryId);
        // The library id comes after the columns, and for system classes it is absent, so reading
        // it there would swallow the first bytes of the values.
        if (!system) {
            const std::size_t at = in_.offset();
            info->libraryId = in_.ReadInt32();
            CheckLibrary(info->libraryId, at);
        }
        return info;
    }

    // Sets just the outputs that belong to the type and leaves the others as the caller
    // initialized them. Class members and array items share it because both store these details in
    // the same form.
    void ReadAdditionalInfo(BinaryType type, PrimitiveType& primitive, std::string& typeName,
                            std::int32_t& libraryId) {
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const std::uint8_t p = in_.ReadByte();
                if (p != static_cast<std::uint8_t>(PrimitiveType::Boolean) &&
                    p != static_cast<std::uint8_t>(PrimitiveType::Int32)) {
                    in_.Fail("unsupported primitive type " + std::to_string(p));
                }
                primitive = static_cast<PrimitiveType>(p);
                break;
            }
            case BinaryType::SystemClass:
                typeName = in_.ReadString();
                break;
            case BinaryType::Class: {
                typeName = in_.ReadString();
                const std::size_t at = in_.offset();
                libraryId = in_.ReadInt32();
                CheckLibrary(libraryId, at);
                break;
            }
            default:
                break;  // String, Object, ObjectArray and StringArray carry nothing more
        }
    }

    // Reads one value per member, in the order of the description, so that values and members can
    // be walked with the same index afterwards.
    std::int32_t ReadClassValues(std::int32_t id, std::size_t at,
                                 std::shared_ptr<const ClassInfo> info, int depth) {
        ClassObject object;
        object.values.reserve(info->members.size());
        for (const auto& m : info->members) {
            if (m.type == BinaryType::Primitive) {
                object.values.push_back(ReadPrimitive(m.primitive));
            } else {
                object.values.push_back(ReadReferenceValue(depth));
            }
        }
        // Moved only now, because the loop above still walks the members through this pointer.
        object.info = std::move(info);
        Store(id, at, std::move(object));
        return id;
    }

    Value ReadPrimitive(PrimitiveType type) {
        if (type == PrimitiveType::Boolean) return {Value::Kind::Boolean, in_.ReadBoolean()};
        return {Value::Kind::Int32, in_.ReadInt32()};
    }

    // A value of a member that is not a primitive: null, a reference, or an object in place,
    // possibly after the library record it needs.
    Value ReadReferenceValue(int depth) {
        // A library record yields no value, so the loop goes on until one turns up. An object in
        // place becomes a reference to its id, and callers therefore see the same form whether it
        // was written here or elsewhere.
        for (;;) {
            const std::size_t at = in_.offset();
            const std::uint8_t byte = in_.ReadByte();
            const auto type = static_cast<RecordType>(byte);
            if (type == RecordType::BinaryLibrary) {
                ReadLibrary();
            } else if (type == RecordType::ObjectNull) {
                return Value::Null();
            } else if (type == RecordType::MemberReference) {
                const std::int32_t id = in_.ReadInt32();
                // Just noted, not looked up: the object may be defined further on. The offset is
                // kept so that a late error can still point at this spot.
                references_.emplace_back(id, at);
                return Value::Reference(id);
            } else if (IsObjectRecord(type)) {
                return Value::Reference(ReadObject(type, at, depth + 1));
            } else {
                throw ParseError(at, "unexpected " + RecordName(byte) + " as a member value");
            }
        }
    }

    std::int32_t ReadArray(std::size_t at, int depth) {
        const std::int32_t id = ReadObjectId();
        const std::uint8_t arrayType = in_.ReadByte();
        if (arrayType != static_cast<std::uint8_t>(BinaryArrayType::Single)) {
            in_.Fail("unsupported array type " + std::to_string(arrayType));
        }
        const std::int32_t rank = in_.ReadInt32();
        if (rank != 1) in_.Fail("a single array of rank " + std::to_string(rank));
        ArrayObject array;
        const std::size_t lengthAt = in_.offset();
        array.length = in_.ReadInt32();
        // The length is not compared with the bytes left, since a short null run can stand for
        // many elements. Nothing is allocated from it.
        if (array.length < 0) {
            throw ParseError(lengthAt, "negative array length " + std::to_string(array.length));
        }
        const std::uint8_t itemType = in_.ReadByte();
        if (itemType > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            in_.Fail("unknown array item type " + std::to_string(itemType));
        }
        array.itemType = static_cast<BinaryType>(itemType);
        PrimitiveType primitive = PrimitiveType::None;
        ReadAdditionalInfo(array.itemType, primitive, array.itemTypeName, array.itemLibraryId);
        // ReadAdditionalInfo accepts this type for the sake of members, but the loop below reads
        // elements as records, which bare primitives are not.
        if (array.itemType == BinaryType::Primitive) in_.Fail("arrays of primitives");

        std::int32_t index = 0;
        while (index < array.length) {
            const std::size_t itemAt = in_.offset();
            // Null runs are handled here because they cover several elements, while
            // ReadReferenceValue returns one. Peeking leaves the byte in place for it when there
            // is no run.
            const auto type = static_cast<RecordType>(in_.PeekByte());
            if (type == RecordType::ObjectNullMultiple256 ||
                type == RecordType::ObjectNullMultiple) {
                in_.ReadByte();
                const std::int32_t run = type == RecordType::ObjectNullMultiple
                                             ? in_.ReadInt32()
                                             : static_cast<std::int32_t>(in_.ReadByte());
                // A run of 0 would not advance the index, and comparing with the slots left avoids
                // adding a huge run to the index and overflowing it. With length 10 and index 4,
                // runs of 1 to 6 fit.
                if (run < 1 || run > array.length - index) {
                    throw ParseError(
                        itemAt, "run of " + std::to_string(run) + " nulls does not fit the array");
                }
                index += run;
                continue;
            }
            const Value value = ReadReferenceValue(depth);
            // A null advances the index without an entry. An object, a run of two nulls and
            // another object give entries at 0 and 3, in ascending order, which readers of the
            // array rely on.
            if (value.kind != Value::Kind::Null) array.items.emplace_back(index, value);
            ++index;
        }
        Store(id, at, std::move(array));
        return id;
    }

    ByteReader in_;
    ObjectGraph graph_;
    // Keyed by the id of the object that carried the description. The map goes away with the
    // parser, but the class objects share ownership of what they use.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> metadata_;
    std::vector<std::pair<std::int32_t, std::size_t>> references_;  // id, where referenced
};

}  // namespace

// Each call makes a new parser, so no ids or metadata carry over from one stream to the next.
ObjectGraph ParseStream(std::span<const std::uint8_t> bytes) {
    return StreamParser(bytes).Parse();
}

}  // namespace nrbf

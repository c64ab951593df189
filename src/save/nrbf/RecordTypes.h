#pragma once

#include <cstdint>

// The numbering of the binary object-serialization format (MS-NRBF) that the save file uses.
namespace nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Only the two primitives a saved game holds; the reader rejects the others.
enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Int32 = 8,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
};

}  // namespace nrbf

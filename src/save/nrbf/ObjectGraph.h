#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "save/nrbf/RecordTypes.h"

namespace nrbf {

struct MemberInfo {
    std::string name;
    BinaryType type = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray members
    std::string typeName;                           // SystemClass and Class members
    std::int32_t libraryId = 0;                     // Class members
};

/// A class's metadata, shared by every record that refers to it with ClassWithId.
struct ClassInfo {
    std::string name;
    bool system = false;  // a system class names no library
    std::int32_t libraryId = 0;
    std::vector<MemberInfo> members;
};

/// A member or array element: a primitive in place, null, or the id of an object.
struct Value {
    enum class Kind : std::uint8_t { Null, Boolean, Int32, Reference };
    Kind kind = Kind::Null;
    std::int32_t number = 0;  // the boolean as 0 or 1, the integer, or the referenced id

    static Value Null() { return {}; }
    static Value Reference(std::int32_t id) { return {Kind::Reference, id}; }
};

struct StringObject {
    std::string text;
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  // in the order of info->members
};

struct ArrayObject {
    std::int32_t length = 0;
    BinaryType itemType = BinaryType::Object;
    std::string itemTypeName;
    std::int32_t itemLibraryId = 0;
    /// The elements that are not null, by ascending index. Null runs are left out, so a
    /// stream cannot make us allocate for a huge array it does not spell out.
    std::vector<std::pair<std::int32_t, Value>> items;
};

using Object = std::variant<StringObject, ClassObject, ArrayObject>;

/// Everything a stream defines, by id.
struct ObjectGraph {
    std::int32_t rootId = 0;
    std::unordered_map<std::int32_t, std::string> libraries;
    std::unordered_map<std::int32_t, Object> objects;
};

}  // namespace nrbf

/*
 * Turns a byte stream into a saved game record in two stages: the stream is parsed into a graph of
 * objects keyed by id, then that graph is walked from its root and checked against fixed tables of
 * member names and types. The helpers either return a value or throw ParseError, and the entry
 * point turns the exception into an error text. References are ids looked up in the graph as they
 * are met, so the graph must outlive the walker, which holds it by reference.
 */
#include "save/nrbf/SavedGameReader.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "save/nrbf/ObjectGraph.h"
#include "save/nrbf/ParseError.h"
#include "save/nrbf/StreamParser.h"

namespace nrbf {
namespace {

// Accepts the list of hats under any library name that is not empty and has no brackets. The
// prefix ends in a space and the suffix is two brackets, so they cannot overlap and the length
// computed here cannot wrap.
bool IsListTypeName(std::string_view name) {
    if (!name.starts_with(names::kListPrefix) || !name.ends_with(names::kListSuffix)) return false;
    const auto library =
        name.substr(names::kListPrefix.size(),
                    name.size() - names::kListPrefix.size() - names::kListSuffix.size());
    return !library.empty() && library.find_first_of("[]") == std::string_view::npos;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

struct Expected {
    std::string_view name;
    BinaryType type;
    PrimitiveType primitive = PrimitiveType::None;
    std::string_view typeName = {};  // for Class members; SystemClass ones are the list
};

// A row's position is the index Read uses for its value, so inserting or moving a row means
// changing those indexes too. The order in the stream does not matter.
constexpr Expected kGameData[] = {
    {"gameDataRevision", BinaryType::Primitive, PrimitiveType::Int32},
    {"soundDisabled", BinaryType::Primitive, PrimitiveType::Boolean},
    {"vibrationDisabled", BinaryType::Primitive, PrimitiveType::Boolean},
    {"noShowAds", BinaryType::Primitive, PrimitiveType::Boolean},
    {"startingAppRev", BinaryType::String},
    {"savedLevelNumber", BinaryType::Primitive, PrimitiveType::Int32},
    {"levSecProgress", BinaryType::Primitive, PrimitiveType::Int32},
    {"playerCoins", BinaryType::Primitive, PrimitiveType::Int32},
    {"tutorialEventSent", BinaryType::Primitive, PrimitiveType::Boolean},
    {"playerHat", BinaryType::Class, PrimitiveType::None, names::kPlayerHats},
    {"earnedPlayerHats", BinaryType::SystemClass},
};
constexpr Expected kPlayerHats[] = {
    {names::kEnumValue, BinaryType::Primitive, PrimitiveType::Int32},
};
constexpr Expected kList[] = {
    {names::kListItems, BinaryType::Class, PrimitiveType::None, names::kPlayerHatsArray},
    {names::kListSize, BinaryType::Primitive, PrimitiveType::Int32},
    {names::kListVersion, BinaryType::Primitive, PrimitiveType::Int32},
};

// Maps the objects of a parsed stream onto the saved game's shape.
class ShapeReader {
  public:
    explicit ShapeReader(const ObjectGraph& graph) : graph_(graph) {}

    SavedGameRecord Read() {
        const ClassObject& root = ClassAt(graph_.rootId, "the root object");
        if (root.info->system || root.info->name != names::kGameData) {
            Fail("the root object is a " + Quoted(root.info->name) + ", not a GameData");
        }
        // The values in the order of kGameData.
        const auto m = Members<std::size(kGameData)>(root, kGameData, "GameData");
        SavedGameRecord r;
        // Members has already checked the declared types, so the primitives need no check of their
        // kind here; booleans arrive as 0 or 1 in the same number field.
        r.gameDataRevision = m[0].number;
        r.soundDisabled = m[1].number != 0;
        r.vibrationDisabled = m[2].number != 0;
        r.noShowAds = m[3].number != 0;
        // Null leaves the optional empty. The parser does not tie a reference to the declared
        // member type, so the object it leads to still has to be checked for being a string.
        if (m[4].kind == Value::Kind::Reference) {
            const auto* text = std::get_if<StringObject>(&Find(m[4].number));
            if (!text) Fail("startingAppRev is not a string");
            r.startingAppRev = text->text;
        }
        r.savedLevelNumber = m[5].number;
        r.levSecProgress = m[6].number;
        r.playerCoins = m[7].number;
        r.tutorialEventSent = m[8].number != 0;
        r.playerHat = Hat(m[9], "playerHat");
        if (m[10].kind == Value::Kind::Reference) r.earnedPlayerHats = HatList(m[10].number);
        return r;
    }

  private:
    [[noreturn]] static void Fail(const std::string& what) { throw ParseError(what); }

    const Object& Find(std::int32_t id) const {
        const auto found = graph_.objects.find(id);
        if (found == graph_.objects.end()) Fail("object " + std::to_string(id) + " is missing");
        return found->second;
    }

    const ClassObject& ClassAt(std::int32_t id, const std::string& what) const {
        const auto* object = std::get_if<ClassObject>(&Find(id));
        if (!object) Fail(what + " is not a class object");
        return *object;
    }

    // The object's values in the order of `expected`, after checking that it has exactly
    // these members (by name, in any order) with these types.
    template <std::size_t N>
    std::array<Value, N> Members(const ClassObject& object, const Expected (&expected)[N],
                                 std::string_view className) const {
        const auto& members = object.info->members;
        const std::string where = std::string(className) + " member ";
        // An equal count, with no unknown and no repeated name, means that each expected member is
        // present, so no separate test for missing ones is needed.
        if (members.size() != N) {
            Fail(std::string(className) + " has " + std::to_string(members.size()) +
                 " members, not " + std::to_string(N));
        }
        std::array<Value, N> values{};
        std::array<bool, N> seen{};
        for (std::size_t i = 0; i < N; ++i) {
            std::size_t k = 0;
            while (k < N && members[i].name != expected[k].name)
                ++k;
            if (k == N) Fail("unexpected " + where + Quoted(members[i].name));
            if (seen[k]) Fail(where + Quoted(members[i].name) + " appears twice");
            seen[k] = true;
            const MemberInfo& m = members[i];
            const Expected& e = expected[k];
            bool typeOk = m.type == e.type;
            if (typeOk && e.type == BinaryType::Primitive) typeOk = m.primitive == e.primitive;
            if (typeOk && e.type == BinaryType::Class) typeOk = m.typeName == e.typeName;
            if (typeOk && e.type == BinaryType::SystemClass) typeOk = IsListTypeName(m.typeName);
            if (!typeOk) Fail(where + Quoted(m.name) + " has the wrong type");
            // Stored by table position, not stream position: if a list names _size first, i is 0
            // and k is 1, and the value lands in slot 1. The parser gives an object as many values
            // as its class has members, so i is in range for both.
            values[k] = object.values[i];
        }
        return values;
    }

    // Unlike the string and the list, a hat may not be null. It is an object with a single integer
    // member, and that integer is the result.
    std::int32_t Hat(const Value& value, const std::string& what) const {
        if (value.kind != Value::Kind::Reference) Fail(what + " is null");
        const ClassObject& hat = ClassAt(value.number, what);
        if (hat.info->system || hat.info->name != names::kPlayerHats) {
            Fail(what + " is a " + Quoted(hat.info->name) + ", not a PlayerHats");
        }
        return Members<1>(hat, kPlayerHats, "PlayerHats")[0].number;
    }

    std::vector<std::int32_t> HatList(std::int32_t id) const {
        const ClassObject& list = ClassAt(id, "earnedPlayerHats");
        if (!IsListTypeName(list.info->name)) {
            Fail("earnedPlayerHats is a " + Quoted(list.info->name) + ", not a list of hats");
        }
        const auto m = Members<std::size(kList)>(list, kList, "List");
        if (m[0].kind != Value::Kind::Reference) Fail("the hat list has no items array");
        const auto* items = std::get_if<ArrayObject>(&Find(m[0].number));
        if (!items) Fail("the hat list's items are not an array");
        // The array record states its own item type, apart from the type declared for the _items
        // member, so it is checked as well.
        if (items->itemType != BinaryType::Class || items->itemTypeName != names::kPlayerHats) {
            Fail("the hat list's array does not hold PlayerHats");
        }
        const std::int32_t size = m[1].number;
        if (size < 0 || size > items->length) {
            Fail("the hat list's size " + std::to_string(size) + " does not fit its " +
                 std::to_string(items->length) + " slots");
        }
        // Slots past the size are spare capacity: whatever they hold is ignored.
        std::vector<std::int32_t> hats;
        // Not `size`: a run of nulls can claim a huge array in a few bytes.
        hats.reserve(std::min(static_cast<std::size_t>(size), items->items.size()));
        // Null slots have no entry, so a gap shows as an index ahead of the count. With size 3 and
        // entries at 0 and 2, slot 0 is taken, index 2 does not match count 1, the loop stops, and
        // the check below reports slot 1 as null. Stopping at the first index past the size relies
        // on the entries being in ascending order.
        for (const auto& [index, value] : items->items) {
            if (index >= size) break;
            if (index != static_cast<std::int32_t>(hats.size())) break;  // a null slot
            hats.push_back(Hat(value, "hat list slot " + std::to_string(index)));
        }
        if (hats.size() != static_cast<std::size_t>(size)) {
            Fail("hat list slot " + std::to_string(hats.size()) + " is null");
        }
        return hats;
    }

    const ObjectGraph& graph_;
};

}  // namespace

// The record holds copies of the text and numbers, so the graph can be dropped at the end of the
// try block. It is assigned after the whole walk succeeds, so a failure leaves it empty rather
// than half filled.
ReadResult ReadSavedGame(std::span<const std::uint8_t> bytes) {
    ReadResult result;
    try {
        const ObjectGraph graph = ParseStream(bytes);
        result.record = ShapeReader(graph).Read();
    } catch (const ParseError& e) {
        result.error = e.what();
    } catch (const std::bad_alloc&) {
        result.error = "out of memory";
    }
    return result;
}

}  // namespace nrbf

/*
 * Reads level assets from JSON into GameLevel records and writes them back as text. Read fetches
 * the file under a size limit and passes its text to Parse, which tries a fast scanner and falls
 * back to ParseDocument, the path that can also log what is wrong. There the text is measured
 * before it is parsed, RecordReader checks each record while filling it, and checks on the level
 * as a whole come last. Parent links are reference ids, one more than the record's index, with 0
 * for the level container, and a parent must come before its children.
 */
#include "level/LevelAssetFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "common/JsonTextShape.h"
#include "engine/core/Debug.h"
#include "engine/math/Rounding.h"
#include "engine/platform/BoundedFile.h"
#include "level/LevelAssetScanner.h"
#include "terrain/TerrainCreator.h"

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// A record's vectors sit two levels below it: the document, the list, the record, a list of
// positions, a position.
constexpr int kMaxJsonDepth = 8;
// Even a switch with long move lists holds a few dozen arrays.
constexpr std::size_t kMaxContainers = 64 * LevelAssetFile::kMaxRecords;

// Writes out only on success. A number with a fraction part, even 5.0, is a float to the library
// and is refused.
bool ReadInt32(const json& v, std::int32_t& out) {
    if (!v.is_number_integer()) return false;
    // The library stores parsed non-negative integers as unsigned, so they get their own check:
    // 3000000000 is refused here, where a plain cast would have wrapped it to a negative number.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() ||
        i > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(i);
    return true;
}

bool ReadFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    // Read as a double first, so that a value beyond float's range, such as 1e39, is refused
    // before the narrowing cast. Integers are accepted as well.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

template <std::size_t N>
bool ReadFloats(const json& v, float (&out)[N]) {
    // Exactly N numbers are required. When a later element fails, out already holds the earlier
    // ones, which is why the callers pass a local array and copy it only on success.
    if (!v.is_array() || v.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!ReadFloat(v[i], out[i])) return false;
    }
    return true;
}

bool ReadVec3(const json& v, glm::vec3& out) {
    float f[3];
    if (!ReadFloats(v, f)) return false;
    out = glm::vec3(f[0], f[1], f[2]);
    return true;
}

// `out` is left as it was unless the whole array reads.
template <class List, class ReadOne>
bool ReadArray(const json& v, List& out, ReadOne readOne) {
    if (!v.is_array()) return false;
    std::vector<typename List::value_type> items(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!readOne(v[i], items[i])) return false;
    }
    // A plain vector takes the items over; another list type is filled by copying them in through
    // assign.
    if constexpr (std::is_same_v<List, std::vector<typename List::value_type>>)
        out = std::move(items);
    else
        out.assign(items.begin(), items.end());
    return true;
}

// The shortest text that reads back as f, into buf; returns its end.
char* ShortestText(float f, char (&buf)[32]) {
#if defined(__cpp_lib_to_chars)
    // No terminating zero is written: Number goes by the returned end, and Tidy puts the zero
    // there itself. The shortest text of a float is well under 32 characters, which leaves room
    // for it.
    return std::to_chars(buf, buf + sizeof buf, f).ptr;
#else
    // An older standard library (the browser's) writes no floating point with to_chars.
    for (int digits = 1; digits < 9; ++digits) {
        // Adds a digit at a time until the text reads back as f: 0.1f is done after one digit,
        // while a third needs eight, 0.33333334.
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    // Nine significant digits are enough to tell any two floats apart, so this last form is not
    // checked again.
    if (std::strtof(buf, nullptr) != f) std::snprintf(buf, sizeof buf, "%.9g", double(f));
    return buf + std::strlen(buf);
#endif
}

std::string Number(float f) {
    char buf[32];
    return std::string(buf, ShortestText(f, buf));
}

// Reads one record, keeping the first fault in `why`.
class RecordReader {
  public:
    // Turns the zero-based index into the one-based reference id, the numbering that parent ids
    // and reference lists use.
    RecordReader(std::size_t index, std::size_t recordCount, std::string& why)
        : refId_(static_cast<std::int64_t>(index) + 1),
          recordCount_(static_cast<std::int64_t>(recordCount)),
          why_(why) {}

    // Visits only the keys that are present, so an absent key leaves its field at the
    // LevelObjectInfo default. The first bad field stops the reading with r partly filled;
    // ParseDocument then drops the whole level.
    bool Read(const json& obj, LevelObjectInfo& r) {
        if (!obj.is_object()) return Fail("is not an object");
        for (const auto& [key, v] : obj.items()) {
            if (!Field(key, v, r)) return false;
        }
        return true;
    }

  private:
    // Returns false so that a check can store its message and leave in one statement.
    bool Fail(std::string why) {
        why_ = std::move(why);
        return false;
    }
    bool WrongType(const std::string& key, const char* expected) {
        return Fail("'" + key + "' must be " + expected);
    }

    // Relies on the enum's values running from 0 to count - 1 without gaps: with kBridgeTypeCount
    // at 3, 0 to 2 pass and 3 is refused. A new enumerator is accepted only once its count is
    // raised with it.
    template <class E>
    bool Enum(const std::string& key, const json& v, std::int32_t count, E& out) {
        std::int32_t i = 0;
        if (!ReadInt32(v, i)) return WrongType(key, "an integer");
        if (i < 0 || i >= count)
            return Fail("'" + key + "' " + std::to_string(i) + " is not a known value");
        out = static_cast<E>(i);
        return true;
    }

    bool References(const std::string& key, const json& v, LevelObjectInfo::ReferenceList& out) {
        if (!ReadArray(v, out, ReadInt32)) return WrongType(key, "an array of integers");
        // The bound is the record count and not this record's own id, so a reference, unlike a
        // parent, may point to a later record. In a level of 10 records 0 to 10 pass and 11 is
        // refused.
        for (std::int32_t ref : out) {
            if (ref < 0 || ref > recordCount_)
                return Fail("'" + key + "' holds " + std::to_string(ref) +
                            ", which is not a record of the level");
        }
        return true;
    }

    bool Positions(const std::string& key, const json& v, LevelObjectInfo::PositionList& out) {
        if (!ReadArray(v, out, ReadVec3)) return WrongType(key, "an array of [x, y, z]");
        for (const glm::vec3& p : out) {
            if (!InRange(key, p)) return false;
        }
        return true;
    }

    // Far-off places would round past the integers and give the decoration unbounded areas.
    bool InRange(const std::string& key, glm::vec3 p) {
        for (int k = 0; k < 3; ++k) {
            // Each axis is tested by itself, so the allowed space is a cube around the origin, and
            // a value exactly on the limit passes.
            if (std::fabs(p[k]) > LevelAssetFile::kMaxCoordinate)
                return Fail("'" + key + "' lies farther than " +
                            Number(LevelAssetFile::kMaxCoordinate) + " from the origin");
        }
        return true;
    }

    bool Angles(const std::string& key, const json& v, LevelObjectInfo::AngleList& out) {
        // Angles have no range of their own; ReadFloat only demands that they are finite and fit a
        // float.
        if (!ReadArray(v, out, ReadFloat)) return WrongType(key, "an array of numbers");
        return true;
    }

    // Finds the field for a key and checks the value in the same step. An unknown key is a fault,
    // so a misspelt name is reported and does not silently leave a default behind. A field added
    // to ToJson needs its key here as well, or the files written would no longer read back.
    bool Field(const std::string& key, const json& v, LevelObjectInfo& r) {
        if (key == "levelObjectType") return Enum(key, v, kLevelObjectTypeCount, r.levelObjectType);
        if (key == "parentReferenceID") {
            if (!ReadInt32(v, r.parentReferenceID)) return WrongType(key, "an integer");
            // A parent must come earlier: record 5 may name 0 to 4. That rules out cycles and lets
            // the depth and section passes read a parent's result in a single forward walk.
            if (r.parentReferenceID < 0 || r.parentReferenceID >= refId_)
                return Fail("'parentReferenceID' " + std::to_string(r.parentReferenceID) +
                            " does not name an earlier record");
            return true;
        }
        if (key == "name") {
            if (!v.is_string()) return WrongType(key, "a string");
            r.name = v.get<std::string>();
            return true;
        }
        if (key == "position") {
            if (!ReadVec3(v, r.position)) return WrongType(key, "[x, y, z]");
            return InRange(key, r.position);
        }
        if (key == "rotation") {
            float q[4];
            if (!ReadFloats(v, q)) return WrongType(key, "[x, y, z, w]");
            // Four zeros describe no rotation and cannot be normalised. Any other length is
            // accepted and stored as it stands.
            if (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0)
                return Fail("'rotation' must not be all zeros");
            // The file lists x, y, z, w, but this constructor takes w first.
            r.rotation = glm::quat(q[3], q[0], q[1], q[2]);
            return true;
        }
        if (key == "scale") {
            if (!ReadVec3(v, r.scale)) return WrongType(key, "[x, y, z]");
            for (int k = 0; k < 3; ++k) {
                // Measured without the sign, so a mirrored scale of -2 is judged like 2.
                const float size = std::fabs(r.scale[k]);
                if (size < LevelAssetFile::kMinScale || size > LevelAssetFile::kMaxScale)
                    return Fail("'scale' must lie between " + Number(LevelAssetFile::kMinScale) +
                                " and " + Number(LevelAssetFile::kMaxScale) + " in size");
            }
            return true;
        }
        if (key == "tagName") {
            if (!v.is_string()) return WrongType(key, "a string");
            r.tagName = v.get<std::string>();
            return true;
        }
        if (key == "interactiveColor")
            return Enum(key, v, kInteractiveColorCount, r.interactiveColor);
        if (key == "switchMoveReferences") return References(key, v, r.switchMoveReferences);
        if (key == "object0movePositions") return Positions(key, v, r.object0movePositions);
        if (key == "object1movePositions") return Positions(key, v, r.object1movePositions);
        if (key == "object2movePositions") return Positions(key, v, r.object2movePositions);
        if (key == "object3movePositions") return Positions(key, v, r.object3movePositions);
        if (key == "switchRotReferences") return References(key, v, r.switchRotReferences);
        if (key == "object0rotAngles") return Angles(key, v, r.object0rotAngles);
        if (key == "object1rotAngles") return Angles(key, v, r.object1rotAngles);
        if (key == "object2rotAngles") return Angles(key, v, r.object2rotAngles);
        if (key == "object3rotAngles") return Angles(key, v, r.object3rotAngles);
        if (key == "coasterPathType") return Enum(key, v, kCoasterPathTypeCount, r.coasterPathType);
        if (key == "terrainSeed") {
            // Null and an empty array stay distinct: null clears the optional, while an empty
            // array stores a seed with no numbers in it.
            if (v.is_null()) {
                r.terrainSeed.reset();
                return true;
            }
            std::vector<std::int32_t> seed;
            if (!ReadArray(v, seed, ReadInt32))
                return WrongType(key, "null or an array of integers");
            r.terrainSeed = std::move(seed);
            return true;
        }
        if (key == "playerColor") return Enum(key, v, kInteractiveColorCount, r.playerColor);
        if (key == "bridgeType") return Enum(key, v, kBridgeTypeCount, r.bridgeType);
        return Fail("unknown key '" + key + "'");
    }

    std::int64_t refId_;
    std::int64_t recordCount_;
    std::string& why_;
};

// GameManager::BuildTileLists looks for its level among the direct children of the level container
// by the same name prefix. Parent id 0 is that container, so a matching record nested deeper does
// not count.
bool HasTopLevelContainer(const GameLevel& level) {
    for (const auto& r : level.levelObjectList) {
        if (r.levelObjectType == LevelObjectType::topLevelContainer && r.parentReferenceID == 0 &&
            r.name.starts_with("Level"))
            return true;
    }
    return false;
}

// The first section (as a record index) whose terrain tiles span more than the decorator may
// fill. A section is a child of a top-level container; its tiles are all the records below it.
std::optional<std::size_t> OverDecoratedSection(const GameLevel& level) {
    const auto& records = level.levelObjectList;
    struct Bounds {
        std::int32_t minX, maxX, minZ, maxZ;
    };
    // Holds the index of the section each record belongs to, and stays empty for records outside
    // any section. A child of a top-level container starts a section, and others inherit their
    // parent's entry: with record 1 the container, 2 under it and 3 under 2, both 2 and 3 get
    // index 1. One pass is enough because parents come first.
    std::vector<std::optional<std::size_t>> sectionOf(records.size());
    std::map<std::size_t, Bounds> bounds;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LevelObjectInfo& r = records[i];
        if (r.parentReferenceID > 0) {
            const auto parent = static_cast<std::size_t>(r.parentReferenceID - 1);
            sectionOf[i] = records[parent].levelObjectType == LevelObjectType::topLevelContainer
                               ? std::optional<std::size_t>(i)
                               : sectionOf[parent];
        }
        // Either mark is enough, the tag or the record type. Positions are then compared as the
        // records store them, with no parent transform applied.
        const bool terrain =
            r.tagName == "TerrainTile" || r.levelObjectType == LevelObjectType::grassTile;
        if (!terrain || !sectionOf[i]) continue;
        // Rounded as the decorator rounds them; the range check keeps them inside int.
        const std::int32_t x = engine::math::RoundToInt(r.position.x);
        const std::int32_t z = engine::math::RoundToInt(r.position.z);
        // A section's first tile opens its box as a single point; later tiles can only widen it.
        auto [it, fresh] = bounds.try_emplace(*sectionOf[i], Bounds{x, x, z, z});
        Bounds& b = it->second;
        b = {std::min(b.minX, x), std::max(b.maxX, x), std::min(b.minZ, z), std::max(b.maxZ, z)};
        // Tested after each tile because the box never shrinks: the first tile that takes it over
        // the limit settles the answer, and the rest need not be read.
        if (TerrainCreator::DecorationArea(b.minX, b.maxX, b.minZ, b.maxZ) >
            TerrainCreator::kMaxDecorationArea)
            return *sectionOf[i];
    }
    return std::nullopt;
}

// The checks across records, on a level whose records each passed their own.
bool PassesLevelChecks(const GameLevel& level) {
    // Gives no reason for a refusal. None is needed, as Parse then goes on to ParseDocument, which
    // repeats these checks and logs the one that failed. The parent ids must already have been
    // checked, since they are used as indexes here.
    const auto& records = level.levelObjectList;
    // Slot 0 stands for the level container at depth 0, so a record directly under it has depth 1
    // and that record's child depth 2.
    std::vector<int> depth(records.size() + 1, 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        depth[i + 1] = depth[static_cast<std::size_t>(records[i].parentReferenceID)] + 1;
        if (depth[i + 1] > LevelAssetFile::kMaxParentDepth) return false;
    }
    return HasTopLevelContainer(level) && !OverDecoratedSection(level);
}

// An empty where means the fault concerns the file as a whole; otherwise it names the record.
void LogFault(const std::string& fileLabel, const std::string& where, const std::string& why) {
    engine::Debug::Log("Level asset '" + fileLabel + "'" + where + ": " + why +
                       "; the level is not used");
}

// Shortest text that reads back as the same float, so written assets stay readable.
double Tidy(float f) {
    char buf[32];
    *ShortestText(f, buf) = '\0';
    // Read back as a double so that the JSON writer prints the short form. Widening 0.1f directly
    // would put 0.10000000149011612 in the file, where this gives 0.1.
    return std::strtod(buf, nullptr);
}

ordered_json Vec3Json(glm::vec3 v) {
    return ordered_json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)});
}

ordered_json PositionsJson(const LevelObjectInfo::PositionList& list) {
    ordered_json a = ordered_json::array();
    for (const auto& v : list)
        a.push_back(Vec3Json(v));
    return a;
}

ordered_json AnglesJson(const LevelObjectInfo::AngleList& list) {
    ordered_json a = ordered_json::array();
    for (float f : list)
        a.push_back(Tidy(f));
    return a;
}

template <class E>
std::int32_t Int(E e) {
    return static_cast<std::int32_t>(e);
}

}  // namespace

std::optional<GameLevel> LevelAssetFile::Parse(std::string_view text,
                                               const std::string& fileLabel) {
    // The plain form the game writes is read in one pass; anything else, and every fault, is
    // read again here, where the document is at hand to name what is wrong and where.
    if (auto level = LevelAssetScanner::Scan(text); level && PassesLevelChecks(*level))
        return level;
    // Also reached when the scanner could read the text but the level checks failed, so a refusal
    // on the fast path is never the final word.
    return ParseDocument(text, fileLabel);
}

std::optional<GameLevel> LevelAssetFile::ParseDocument(std::string_view text,
                                                       const std::string& fileLabel) {
    // Measured before parsing: a parse of a deep or vast document costs stack and memory
    // out of all proportion to the file.
    const JsonTextShape shape = JsonTextShape::Measure(text);
    if (shape.deepest > kMaxJsonDepth) {
        LogFault(fileLabel, "", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return std::nullopt;
    }
    // Records are the containers inside the list inside the document, so they can be counted from
    // the text alone. An element that is a bare number or string is no container and escapes this
    // count, which is why the parsed list's size is tested again below.
    if (shape.containersAt[2] > kMaxRecords) {
        LogFault(fileLabel, "", "more than " + std::to_string(kMaxRecords) + " records");
        return std::nullopt;
    }
    if (shape.containers > kMaxContainers) {
        LogFault(fileLabel, "",
                 "more than " + std::to_string(kMaxContainers) + " arrays and objects in all");
        return std::nullopt;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which is tested next.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        LogFault(fileLabel, "", "not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object()) {
        LogFault(fileLabel, "", "not a JSON object");
        return std::nullopt;
    }
    GameLevel level;
    // The top-level keys are checked before any record, so an unknown key is reported ahead of
    // faults in the list. A missing levelNum is no fault and leaves the number at 0.
    for (const auto& [key, v] : doc.items()) {
        if (key == "levelNum") {
            if (!ReadInt32(v, level.levelNum)) {
                LogFault(fileLabel, "", "'levelNum' must be an integer");
                return std::nullopt;
            }
        } else if (key != "levelObjectList") {
            LogFault(fileLabel, "", "unknown key '" + key + "'");
            return std::nullopt;
        }
    }
    const auto list = doc.find("levelObjectList");
    if (list == doc.end() || !list->is_array()) {
        LogFault(fileLabel, "", "'levelObjectList' must be an array of records");
        return std::nullopt;
    }
    if (list->size() > kMaxRecords) {
        LogFault(fileLabel, "", "more than " + std::to_string(kMaxRecords) + " records");
        return std::nullopt;
    }
    // Records are numbered by reference id, the numbering their links use.
    auto where = [&](std::size_t i) {
        std::string at = ", record " + std::to_string(i + 1);
        // The name is taken from the JSON and not from the record, so it can be logged even when
        // reading stopped before that field was filled.
        const json& item = (*list)[i];
        if (item.is_object()) {
            const auto name = item.find("name");
            if (name != item.end() && name->is_string())
                at += " ('" + name->get<std::string>() + "')";
        }
        return at;
    };
    level.levelObjectList.resize(list->size());
    // Index = reference id; 0 is the level container.
    std::vector<int> depth(list->size() + 1, 0);
    std::string why;
    for (std::size_t i = 0; i < list->size(); ++i) {
        LevelObjectInfo& r = level.levelObjectList[i];
        if (!RecordReader(i, list->size(), why).Read((*list)[i], r)) {
            LogFault(fileLabel, where(i), why);
            return std::nullopt;
        }
        // The build and every transform walk the parent chain recursively.
        depth[i + 1] = depth[static_cast<std::size_t>(r.parentReferenceID)] + 1;
        if (depth[i + 1] > kMaxParentDepth) {
            LogFault(fileLabel, where(i),
                     "lies deeper than " + std::to_string(kMaxParentDepth) + " parents");
            return std::nullopt;
        }
    }
    // The checks from here on need the complete list, with each parent id known to be in range;
    // OverDecoratedSection indexes the records by them.
    if (!HasTopLevelContainer(level)) {
        LogFault(fileLabel, "",
                 "no top-level container whose name begins with \"Level\" under the level "
                 "container");
        return std::nullopt;
    }
    if (const auto section = OverDecoratedSection(level)) {
        LogFault(fileLabel, where(*section),
                 "its terrain tiles span more than " +
                     std::to_string(TerrainCreator::kMaxDecorationArea) +
                     " square units to decorate");
        return std::nullopt;
    }
    return level;
}

std::optional<GameLevel> LevelAssetFile::Read(const std::filesystem::path& path) {
    // Log messages name the file without its directories.
    const std::string label = path.filename().string();
    const engine::BoundedRead read = engine::ReadBoundedFile(path, kMaxFileBytes);
    if (!read.ok()) {
        LogFault(label, "",
                 read.status == engine::BoundedRead::Status::missing
                     ? std::string("cannot be read (no such file)")
                     : "cannot be read (" + read.reason + ")");
        return std::nullopt;
    }
    // Parsed where it was read: a level is a few hundred kilobytes.
    return Parse(
        std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
        label);
}

// Writes out each field, defaults included, in the order given here, which ordered_json keeps. No
// limits are applied while writing; they are checked when the text is read back.
std::string LevelAssetFile::ToJson(const GameLevel& level) {
    ordered_json list = ordered_json::array();
    for (const auto& r : level.levelObjectList) {
        ordered_json o = ordered_json::object();
        o["levelObjectType"] = Int(r.levelObjectType);
        o["parentReferenceID"] = r.parentReferenceID;
        o["name"] = r.name;
        o["position"] = Vec3Json(r.position);
        // Written as x, y, z, w, the order in which Field takes them back.
        o["rotation"] = ordered_json::array(
            {Tidy(r.rotation.x), Tidy(r.rotation.y), Tidy(r.rotation.z), Tidy(r.rotation.w)});
        o["scale"] = Vec3Json(r.scale);
        o["tagName"] = r.tagName;
        o["interactiveColor"] = Int(r.interactiveColor);
        o["switchMoveReferences"] = r.switchMoveReferences.ToVector();
        o["object0movePositions"] = PositionsJson(r.object0movePositions);
        o["object1movePositions"] = PositionsJson(r.object1movePositions);
        o["object2movePositions"] = PositionsJson(r.object2movePositions);
        o["object3movePositions"] = PositionsJson(r.object3movePositions);
        o["switchRotReferences"] = r.switchRotReferences.ToVector();
        o["object0rotAngles"] = AnglesJson(r.object0rotAngles);
        o["object1rotAngles"] = AnglesJson(r.object1rotAngles);
        o["object2rotAngles"] = AnglesJson(r.object2rotAngles);
        o["object3rotAngles"] = AnglesJson(r.object3rotAngles);
        o["coasterPathType"] = Int(r.coasterPathType);
        // The counterpart of the null case in Field: an absent seed becomes null and an empty one
        // an empty array, so the difference survives a round trip.
        o["terrainSeed"] = r.terrainSeed ? ordered_json(*r.terrainSeed) : ordered_json(nullptr);
        o["playerColor"] = Int(r.playerColor);
        o["bridgeType"] = Int(r.bridgeType);
        list.push_back(std::move(o));
    }
    ordered_json doc = ordered_json::object();
    doc["levelNum"] = level.levelNum;
    doc["levelObjectList"] = std::move(list);
    // By default dump throws on a string that is not valid UTF-8, so names and tags have to be
    // valid by this point.
    return doc.dump(1) + "\n";
}

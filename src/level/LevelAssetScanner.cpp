#include "level/LevelAssetScanner.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "level/LevelAssetFile.h"

namespace {

// A record's keys in the order the game writes them, which is the order looked for first.
enum RecordKey : int {
    kLevelObjectType,
    kParentReferenceID,
    kName,
    kPosition,
    kRotation,
    kScale,
    kTagName,
    kInteractiveColor,
    kSwitchMoveReferences,
    kObject0movePositions,
    kObject1movePositions,
    kObject2movePositions,
    kObject3movePositions,
    kSwitchRotReferences,
    kObject0rotAngles,
    kObject1rotAngles,
    kObject2rotAngles,
    kObject3rotAngles,
    kCoasterPathType,
    kTerrainSeed,
    kPlayerColor,
    kBridgeType,
    kRecordKeyCount
};

constexpr std::string_view kRecordKeys[kRecordKeyCount] = {"levelObjectType",
                                                           "parentReferenceID",
                                                           "name",
                                                           "position",
                                                           "rotation",
                                                           "scale",
                                                           "tagName",
                                                           "interactiveColor",
                                                           "switchMoveReferences",
                                                           "object0movePositions",
                                                           "object1movePositions",
                                                           "object2movePositions",
                                                           "object3movePositions",
                                                           "switchRotReferences",
                                                           "object0rotAngles",
                                                           "object1rotAngles",
                                                           "object2rotAngles",
                                                           "object3rotAngles",
                                                           "coasterPathType",
                                                           "terrainSeed",
                                                           "playerColor",
                                                           "bridgeType"};

int FindRecordKey(std::string_view key) {
    for (int k = 0; k < kRecordKeyCount; ++k) {
        if (kRecordKeys[k] == key) return k;
    }
    return -1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Eight characters at a time, where words read in text order: indentation and names are most
// of a level's text.
constexpr bool kWordScan = std::endian::native == std::endian::little;
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t Word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether n bytes at a and b are equal, in a few overlapping words where n is a key's length.
bool SameBytes(const char* a, const char* b, std::size_t n) {
    if (n >= 4 && n < 8) {
        std::uint32_t x[2], y[2];
        std::memcpy(&x[0], a, 4);
        std::memcpy(&x[1], a + n - 4, 4);
        std::memcpy(&y[0], b, 4);
        std::memcpy(&y[1], b + n - 4, 4);
        return x[0] == y[0] && x[1] == y[1];
    }
    if (n < 8 || n > 24) return std::memcmp(a, b, n) == 0;
    return Word(a) == Word(b) && Word(a + n / 2 - 4) == Word(b + n / 2 - 4) &&
           Word(a + n - 8) == Word(b + n - 8);
}

// The high bit of each byte of `w` below `n` (n <= 128). Borrows run only upwards from a byte
// that is below, so the lowest flagged byte is always the first true one.
constexpr std::uint64_t BytesBelow(std::uint64_t w, std::uint8_t n) {
    return (w - kEveryByte * n) & ~w & kHighBits;
}

constexpr std::uint64_t BytesEqual(std::uint64_t w, char c) {
    return BytesBelow(w ^ (kEveryByte * static_cast<std::uint8_t>(c)), 1);
}

// Characters before the first one that is not ' ' in the word.
int SpacesAtStart(std::uint64_t w) {
    const std::uint64_t other = w ^ (kEveryByte * ' ');
    return std::countr_zero(other) / 8;  // 64 / 8 where all eight are spaces
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A JSON number as the full reader holds it: a whole number (without fraction or exponent)
// as an integer, anything else as the nearest double.
struct Number {
    bool integer = false;
    std::int64_t i = 0;
    double d = 0;
};

// Every method returns false where the text is not the plain form: the caller gives up.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::optional<GameLevel> Level() {
        GameLevel level;
        bool haveNum = false;
        bool haveList = false;
        if (!Open('{')) return std::nullopt;
        if (!Take('}')) {
            do {
                std::string_view key;
                if (!String(key) || !Take(':')) return std::nullopt;
                if (key == "levelNum" && !haveNum) {
                    haveNum = true;
                    if (!Int32(level.levelNum)) return std::nullopt;
                } else if (key == "levelObjectList" && !haveList) {
                    haveList = true;
                    if (!Records(level.levelObjectList)) return std::nullopt;
                } else {
                    return std::nullopt;
                }
            } while (Take(','));
            if (!Take('}')) return std::nullopt;
        }
        Space();
        if (p_ != end_ || !haveList) return std::nullopt;
        // The text's depth is that of the schema (five), its records are counted as read.
        if (containers_ > 64 * LevelAssetFile::kMaxRecords) return std::nullopt;
        const auto count = static_cast<std::int64_t>(level.levelObjectList.size());
        for (const LevelObjectInfo& r : level.levelObjectList) {
            for (const auto* refs : {&r.switchMoveReferences, &r.switchRotReferences}) {
                for (std::int32_t ref : *refs) {
                    if (ref < 0 || ref > count) return std::nullopt;
                }
            }
        }
        return level;
    }

  private:
    // The cursor is walked in a local: a char read may alias the member, which would make the
    // compiler load and store it for every character of the text's indentation.
    void Space() {
        const char* const p = p_;
        if (p == end_) return;
        const auto u = static_cast<unsigned char>(*p);
        // Most tokens follow the one before at once, after one space, or begin the next line
        // after its indentation of fewer than eight spaces: those are settled here in a few
        // steps, anything else by the general loop.
        if (u > ' ') return;
        // One space, as after a key's colon.
        if (u == ' ' && end_ - p > 1 && static_cast<unsigned char>(p[1]) > ' ') {
            p_ = p + 1;
            return;
        }
        if constexpr (kWordScan) {
            if (u == '\n' && end_ - p > 8) {
                const int spaces = SpacesAtStart(Word(p + 1));
                if (spaces < 8 && static_cast<unsigned char>(p[1 + spaces]) > ' ') {
                    p_ = p + 1 + spaces;
                    return;
                }
            }
        }
        SpaceRun();
    }

    [[gnu::noinline]] void SpaceRun() {
        const char* p = p_;
        const char* const end = end_;
        while (p != end && IsSpace(static_cast<unsigned char>(*p))) {
            const auto u = static_cast<unsigned char>(*p++);
            // Deeper indentation is passed eight spaces at a time.
            if constexpr (kWordScan) {
                if (u == '\n') {
                    while (end - p >= 8) {
                        const int spaces = SpacesAtStart(Word(p));
                        p += spaces;
                        if (spaces < 8) break;
                    }
                }
            }
        }
        p_ = p;
    }

    static bool IsSpace(unsigned char u) {
        constexpr std::uint64_t kSpaces =
            (1ull << ' ') | (1ull << '\n') | (1ull << '\r') | (1ull << '\t');
        return u <= ' ' && ((kSpaces >> u) & 1u) != 0;
    }

    // Passes `c` where it is the next character after any space.
    bool Take(char c) {
        Space();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    bool Open(char c) {
        if (!Take(c)) return false;
        ++containers_;
        return true;
    }

    // The elements of an array whose '[' is passed, each read by `element`.
    template <class Element>
    bool Elements(Element element) {
        if (Take(']')) return true;
        do {
            if (!element()) return false;
        } while (Take(','));
        return Take(']');
    }

    // Printable ASCII only: escapes and other bytes are the full reader's to decode and check.
    bool String(std::string_view& out) {
        if (!Take('"')) return false;
        const char* const start = p_;
        const char* const end = end_;
        const char* p = start;
        // Skip the words that hold no quote, backslash, control or non-ASCII byte; the first
        // such byte is then read one at a time.
        if constexpr (kWordScan) {
            while (end - p >= 8) {
                const std::uint64_t w = Word(p);
                const std::uint64_t stop = BytesBelow(w, 0x20) | (w & kHighBits) |
                                           BytesEqual(w, '"') | BytesEqual(w, '\\');
                if (stop != 0) {
                    p += std::countr_zero(stop) / 8;
                    break;
                }
                p += 8;
            }
        }
        for (; p != end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out = std::string_view(start, static_cast<std::size_t>(p - start));
                p_ = p + 1;
                return true;
            }
            if (c < 0x20 || c >= 0x80 || c == '\\') {
                p_ = p;
                return false;
            }
        }
        p_ = end;
        return false;
    }

    bool ReadNumber(Number& n) {
        Space();
        const char* const start = p_;
        const char* const end = end_;
        const char* q = start;
        const bool negative = q != end && *q == '-';
        if (negative) ++q;
        if (q == end || !IsDigit(*q)) return false;
        // The digits are gathered as they are passed. Unsigned, so a run too long for the
        // quick answers below wraps harmlessly and is left to the exact reading.
        std::uint64_t m = 0;
        const char* const digits = q;
        if (*q == '0') {
            ++q;
        } else {
            do {
                m = m * 10 + static_cast<std::uint64_t>(*q - '0');
                ++q;
            } while (q != end && IsDigit(*q));
        }
        const std::ptrdiff_t wholeDigits = q - digits;
        std::ptrdiff_t fractionDigits = 0;
        n.integer = true;
        if (q != end && *q == '.') {
            n.integer = false;
            if (++q == end || !IsDigit(*q)) return false;
            const char* const fraction = q;
            do {
                m = m * 10 + static_cast<std::uint64_t>(*q - '0');
                ++q;
            } while (q != end && IsDigit(*q));
            fractionDigits = q - fraction;
        }
        bool exponent = false;
        if (q != end && (*q == 'e' || *q == 'E')) {
            exponent = true;
            n.integer = false;
            if (++q != end && (*q == '+' || *q == '-')) ++q;
            if (q == end || !IsDigit(*q)) return false;
            while (q != end && IsDigit(*q))
                ++q;
        }
        p_ = q;
        if (n.integer) {
            // Up to 18 digits is any magnitude below 10^18, which no 64-bit integer overflows.
            if (wholeDigits > 18) return false;
            const auto v = static_cast<std::int64_t>(m);
            n.i = negative ? -v : v;
            n.d = static_cast<double>(n.i);
            return true;
        }
        // "int.frac" of at most 15 digits in all is m / 10^k with m and 10^k exact doubles, so
        // the one division, correctly rounded, is the correctly rounded value: strtod's own.
        if (!exponent && wholeDigits + fractionDigits <= 15) {
            n.d = static_cast<double>(m) / kPowersOfTen[fractionDigits];
            if (negative) n.d = -n.d;
            return true;
        }
        return ParseDouble(start, q, n.d);
    }

    // Correctly rounded, as the full reader's strtod is; out of range (overflow, and the
    // underflow that strtod flags) is left to the full reader.
    static bool ParseDouble(const char* first, const char* last, double& out) {
#if defined(__cpp_lib_to_chars)
        const auto [ptr, ec] = std::from_chars(first, last, out);
        return ec == std::errc() && ptr == last;
#else
        // An older standard library (the browser's) parses no floating point with from_chars.
        char buf[64];
        const auto length = static_cast<std::size_t>(last - first);
        if (length >= sizeof buf) return false;
        std::memcpy(buf, first, length);
        buf[length] = '\0';
        errno = 0;
        char* end = nullptr;
        out = std::strtod(buf, &end);
        return errno == 0 && end == buf + length;
#endif
    }

    // The digits from q on, gathered into m (unsigned: a run too long for the quick answers
    // wraps harmlessly and is left to the exact reading).
    static const char* Digits(const char* q, const char* end, std::uint64_t& m) {
        for (; q != end; ++q) {
            const unsigned digit = static_cast<unsigned char>(*q) - unsigned{'0'};
            if (digit > 9) break;
            m = m * 10 + digit;
        }
        return q;
    }

    // A whole number as the full reader takes it: an integer within the int32 range, without
    // fraction or exponent (1.0 is not one).
    [[gnu::always_inline]] bool Int32(std::int32_t& out) {
        Space();
        const char* q = p_;
        const char* const end = end_;
        const bool negative = q != end && *q == '-';
        if (negative) ++q;
        std::uint64_t m = 0;
        const char* const digits = q;
        q = Digits(q, end, m);
        const std::ptrdiff_t count = q - digits;
        // No digit, a leading zero, or more digits than any int32 has: not an int32 here.
        if (count == 0 || count > 10 || (count > 1 && *digits == '0')) return false;
        if (q != end && (*q == '.' || *q == 'e' || *q == 'E')) return false;
        const auto v = negative ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return false;
        out = static_cast<std::int32_t>(v);
        p_ = q;
        return true;
    }

    // Most of a level's text is numbers of a few digits: those are read here in one pass,
    // anything longer or with an exponent by the general reading. Inlined into the list
    // readers (as Int32 is), where a call would cost a good part of what the reading does.
    [[gnu::always_inline]] bool Float(float& out) {
        Space();
        const char* q = p_;
        const char* const end = end_;
        const bool negative = q != end && *q == '-';
        if (negative) ++q;
        // One digit each side of the point ("0.0", "-2.5") is most of a level's numbers: read
        // without the digit loops, by the same division as below.
        if (end - q >= 4) {
            const unsigned whole = static_cast<unsigned char>(q[0]) - unsigned{'0'};
            const unsigned tenths = static_cast<unsigned char>(q[2]) - unsigned{'0'};
            const auto after = static_cast<unsigned char>(q[3]);
            if (whole <= 9 && q[1] == '.' && tenths <= 9 && !IsDigit(static_cast<char>(after)) &&
                after != 'e' && after != 'E') {
                double d = static_cast<double>(whole * 10 + tenths) / kPowersOfTen[1];
                if (negative) d = -d;
                out = static_cast<float>(d);
                p_ = q + 3;
                return true;
            }
        }
        std::uint64_t m = 0;
        const char* const whole = q;
        q = Digits(q, end, m);
        const std::ptrdiff_t wholeDigits = q - whole;
        if (wholeDigits == 0 || (wholeDigits > 1 && *whole == '0')) return false;
        std::ptrdiff_t fractionDigits = 0;
        if (q != end && *q == '.') {
            const char* const fraction = ++q;
            q = Digits(q, end, m);
            fractionDigits = q - fraction;
            if (fractionDigits == 0) return false;
        }
        if ((q != end && (*q == 'e' || *q == 'E')) || wholeDigits + fractionDigits > 15)
            return GeneralFloat(out);
        // At most 15 digits: m and 10^k are exact doubles, so the one division, correctly
        // rounded, is strtod's value; and it lies well inside the float range. A whole number
        // is an integer to the full reader, so "-0" is zero without a sign.
        double d;
        if (fractionDigits == 0) {
            const auto i = static_cast<std::int64_t>(m);
            d = static_cast<double>(negative ? -i : i);
        } else {
            d = static_cast<double>(m) / kPowersOfTen[fractionDigits];
            if (negative) d = -d;
        }
        out = static_cast<float>(d);
        p_ = q;
        return true;
    }

    // Apart, so that the quick reading above needs no stack of its own.
    [[gnu::noinline]] bool GeneralFloat(float& out) {
        Number n;
        if (!ReadNumber(n)) return false;
        if (!std::isfinite(n.d) || std::fabs(n.d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(n.d);
        return true;
    }

    template <class E>
    bool Enum(std::int32_t count, E& out) {
        std::int32_t i = 0;
        if (!Int32(i) || i < 0 || i >= count) return false;
        out = static_cast<E>(i);
        return true;
    }

    template <std::size_t N>
    bool Floats(float (&out)[N]) {
        if (!Open('[')) return false;
        for (std::size_t k = 0; k < N; ++k) {
            if ((k > 0 && !Take(',')) || !Float(out[k])) return false;
        }
        return Take(']');
    }

    bool Vec3(glm::vec3& out) {
        float f[3];
        if (!Floats(f)) return false;
        out = glm::vec3(f[0], f[1], f[2]);
        return true;
    }

    static bool InRange(glm::vec3 p) {
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(p[k]) > LevelAssetFile::kMaxCoordinate) return false;
        }
        return true;
    }

    // Into a switch's references or a section's seed.
    template <class List>
    bool Int32s(List& out) {
        if (!Open('[')) return false;
        out.clear();
        return Elements([&] {
            std::int32_t v = 0;
            if (!Int32(v)) return false;
            out.push_back(v);
            return true;
        });
    }

    bool Floats(LevelObjectInfo::AngleList& out) {
        if (!Open('[')) return false;
        out.clear();
        return Elements([&] {
            float v = 0;
            if (!Float(v)) return false;
            out.push_back(v);
            return true;
        });
    }

    bool Positions(LevelObjectInfo::PositionList& out) {
        if (!Open('[')) return false;
        out.clear();
        return Elements([&] {
            glm::vec3 v(0.0f);
            if (!Vec3(v) || !InRange(v)) return false;
            out.push_back(v);
            return true;
        });
    }

    bool Null() {
        Space();
        if (end_ - p_ < 4 || std::memcmp(p_, "null", 4) != 0) return false;
        p_ += 4;
        return true;
    }

    bool Records(std::vector<LevelObjectInfo>& out) {
        if (!Open('[')) return false;
        // A record as the game writes it takes a little over a kilobyte: room for them all at
        // once, instead of moving every record read so far each time the list grows.
        out.reserve(
            std::min(static_cast<std::size_t>(end_ - p_) / 1024 + 1, LevelAssetFile::kMaxRecords));
        return Elements([&] {
            if (out.size() == LevelAssetFile::kMaxRecords) return false;
            LevelObjectInfo& r = out.emplace_back();
            return Record(r, static_cast<std::int32_t>(out.size()));
        });
    }

    bool Record(LevelObjectInfo& r, std::int32_t refId) {
        if (!Open('{')) return false;
        if (Take('}')) return true;
        std::uint32_t seen = 0;
        int expected = 0;
        do {
            const int k = Key(expected);
            // A key given twice counts only its last value: the full reader's to weigh.
            if (k < 0 || (seen & (1u << k)) != 0 || !Take(':')) return false;
            seen |= 1u << k;
            expected = k + 1;
            if (!Field(static_cast<RecordKey>(k), r, refId)) return false;
        } while (Take(','));
        return Take('}');
    }

    // The next record key's number, or -1 for one that is not plain or not a record's. Keys come
    // in the written order, so the text is first matched, quotes and all, against the one
    // expected next, which spares looking for the string's end.
    int Key(int expected) {
        Space();
        if (expected < kRecordKeyCount) {
            const std::string_view want = kRecordKeys[expected];
            const char* const p = p_;
            if (static_cast<std::size_t>(end_ - p) >= want.size() + 2 && p[0] == '"' &&
                p[want.size() + 1] == '"' && SameBytes(p + 1, want.data(), want.size())) {
                p_ = p + want.size() + 2;
                return expected;
            }
        }
        std::string_view key;
        return String(key) ? FindRecordKey(key) : -1;
    }

    bool Field(RecordKey key, LevelObjectInfo& r, std::int32_t refId) {
        std::string_view text;
        switch (key) {
            case kLevelObjectType:
                return Enum(kLevelObjectTypeCount, r.levelObjectType);
            case kParentReferenceID:
                return Int32(r.parentReferenceID) && r.parentReferenceID >= 0 &&
                       r.parentReferenceID < refId;
            case kName:
                if (!String(text)) return false;
                r.name.assign(text);
                return true;
            case kPosition:
                return Vec3(r.position) && InRange(r.position);
            case kRotation: {
                float q[4];
                if (!Floats(q) || (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0)) return false;
                r.rotation = glm::quat(q[3], q[0], q[1], q[2]);
                return true;
            }
            case kScale:
                if (!Vec3(r.scale)) return false;
                for (int k = 0; k < 3; ++k) {
                    const float size = std::fabs(r.scale[k]);
                    if (size < LevelAssetFile::kMinScale || size > LevelAssetFile::kMaxScale)
                        return false;
                }
                return true;
            case kTagName:
                if (!String(text)) return false;
                r.tagName.assign(text);
                return true;
            case kInteractiveColor:
                return Enum(kInteractiveColorCount, r.interactiveColor);
            case kSwitchMoveReferences:
                return Int32s(r.switchMoveReferences);
            case kObject0movePositions:
                return Positions(r.object0movePositions);
            case kObject1movePositions:
                return Positions(r.object1movePositions);
            case kObject2movePositions:
                return Positions(r.object2movePositions);
            case kObject3movePositions:
                return Positions(r.object3movePositions);
            case kSwitchRotReferences:
                return Int32s(r.switchRotReferences);
            case kObject0rotAngles:
                return Floats(r.object0rotAngles);
            case kObject1rotAngles:
                return Floats(r.object1rotAngles);
            case kObject2rotAngles:
                return Floats(r.object2rotAngles);
            case kObject3rotAngles:
                return Floats(r.object3rotAngles);
            case kCoasterPathType:
                return Enum(kCoasterPathTypeCount, r.coasterPathType);
            case kTerrainSeed:
                if (Null()) {
                    r.terrainSeed.reset();
                    return true;
                }
                return Int32s(r.terrainSeed.emplace());
            case kPlayerColor:
                return Enum(kInteractiveColorCount, r.playerColor);
            case kBridgeType:
                return Enum(kBridgeTypeCount, r.bridgeType);
            case kRecordKeyCount:
                break;
        }
        return false;
    }

    const char* p_;
    const char* end_;
    std::size_t containers_ = 0;
};

}  // namespace

std::optional<GameLevel> LevelAssetScanner::Scan(std::string_view text) {
    return Scanner(text).Level();
}

/*
 * Turns the text of a level sketch into a Sketch, or into one error with its place. Parser goes
 * line by line: a line that opens with a bar is a row of the current grid or pieces block, and
 * other lines are split into tokens and led by a keyword. What depends on the whole text, such as
 * a legend entry given after the grid that uses it, is checked in Finish once all lines are read.
 * Fail fills the caller's error and returns false, which is passed straight up, so parsing stops
 * at the first problem.
 */
#include "Sketch.h"

#include <cctype>
#include <charconv>
#include <set>
#include <sstream>

namespace levels {
namespace {

// A word and the column it starts at, counted from 1 as in error messages.
struct Token {
    std::string text;
    int column = 0;
};

// Splits at white space and stops at a '#' that begins a word; inside a word it is an ordinary
// character. "start red # warm" gives start at column 1 and red at column 7.
std::vector<Token> Tokens(const std::string& line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size() || line[i] == '#') break;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        out.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return out;
}

// Accepts the text only if all of it is a number, so "90deg" is refused although it begins with
// one. from_chars ignores the locale and takes no leading plus sign.
std::optional<float> Number(const std::string& s) {
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The same rule for whole numbers: "1.5" stops at the dot and is refused, and so is a value that
// does not fit 32 bits.
std::optional<std::int32_t> Integer(const std::string& s) {
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// One table for two uses: Legend refuses to redefine these characters, and Sketch::Lookup answers
// for them. A character added here becomes reserved and known at once.
const std::map<char, LegendEntry::Kind>& BuiltIns() {
    using K = LegendEntry::Kind;
    static const std::map<char, K> kinds = {
        {'.', K::path},  {'#', K::grass},   {'~', K::water},    {' ', K::empty},  {'@', K::start},
        {'E', K::entry}, {'p', K::package}, {'w', K::windmill}, {'v', K::seagull}};
    return kinds;
}

// Good for a single text: Run moves the finished sketch out.
class Parser {
  public:
    // The file name goes into the error at once, so Fail has to add only the place and the
    // message.
    Parser(const std::string& file, SketchError& error) : error_(error) {
        sketch_.file = file;
        error_.file = file;
    }

    std::optional<Sketch> Run(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            // getline leaves the carriage return of a Windows line ending, which would otherwise
            // count as a cell in a row without a closing bar.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!Line(line, number)) return std::nullopt;
        }
        if (!Finish()) return std::nullopt;
        return std::move(sketch_);
    }

  private:
    // Which list of the latest section the next row goes to.
    enum class Block { none, grid, pieces };

    // Returns false in all cases, so a caller can report and leave in one statement.
    bool Fail(SketchPlace place, std::string message) {
        error_.place = place;
        error_.message = std::move(message);
        return false;
    }

    bool Line(const std::string& line, int number) {
        const std::size_t first = line.find_first_not_of(" \t");
        // Rows are recognised before tokens are made, because in a row '#' is a grass cell and
        // blanks are cells too.
        if (first != std::string::npos && line[first] == '|') return Row(line, number, first);
        // Any line that is not a row closes the block, even a blank or a comment. Rows after such
        // a gap are refused, so a grid has to be written without breaks.
        block_ = Block::none;
        const std::vector<Token> t = Tokens(line);
        if (t.empty()) return true;
        const SketchPlace at{number, t[0].column};
        const std::string& word = t[0].text;
        if (word == "level") {
            // A wrong number of words is treated like a bad number, so both end in one message. A
            // later 'level' line replaces an earlier one.
            const auto n = t.size() == 2 ? Integer(t[1].text) : std::nullopt;
            if (!n || *n < 1) return Fail(at, "'level' takes one number from 1");
            sketch_.level = *n;
            return true;
        }
        if (word == "start") {
            const auto c = t.size() == 2 ? ColorNamed(t[1].text) : std::nullopt;
            if (!c) return Fail(at, "'start' takes a colour (orange, blue, red, purple, yellow)");
            sketch_.startColor = *c;
            return true;
        }
        if (word == "legend") return Legend(t, number);
        if (word == "section") {
            SketchSection s;
            s.place = at;
            // The position may stand on the section line or on an 'at' line of its own; the last
            // one given counts.
            if (t.size() == 4 && t[1].text == "at") {
                const auto x = Integer(t[2].text), z = Integer(t[3].text);
                if (!x || !z) return Fail({number, t[2].column}, "'at' takes two whole numbers");
                s.at = glm::ivec2(*x, *z);
            } else if (t.size() != 1) {
                return Fail({number, t[1].column}, "'section' takes nothing or 'at X Z'");
            }
            sketch_.sections.push_back(std::move(s));
            return true;
        }
        if (word == "at") {
            if (sketch_.sections.empty()) return Fail(at, "'at' outside a section");
            const auto x = t.size() == 3 ? Integer(t[1].text) : std::nullopt;
            const auto z = t.size() == 3 ? Integer(t[2].text) : std::nullopt;
            if (!x || !z) return Fail(at, "'at' takes two whole numbers");
            sketch_.sections.back().at = glm::ivec2(*x, *z);
            return true;
        }
        if (word == "seed" || word == "grid" || word == "pieces") {
            if (sketch_.sections.empty()) return Fail(at, "'" + word + "' outside a section");
            SketchSection& s = sketch_.sections.back();
            if (word == "grid") {
                // Judged by rows, not by the keyword: a second 'grid' is refused only if the first
                // one received any.
                if (!s.grid.empty()) return Fail(at, "the section has a grid already");
                block_ = Block::grid;
            } else if (word == "pieces") {
                if (!s.pieces.empty()) return Fail(at, "the section has pieces already");
                block_ = Block::pieces;
            } else {
                // Collected apart and stored only when all three numbers are good.
                std::array<std::int32_t, 3> seed{};
                if (t.size() != 4) return Fail(at, "'seed' takes three whole numbers");
                for (int i = 0; i < 3; ++i) {
                    const auto v = Integer(t[static_cast<std::size_t>(i) + 1].text);
                    if (!v)
                        return Fail({number, t[static_cast<std::size_t>(i) + 1].column},
                                    "not a whole number");
                    seed[static_cast<std::size_t>(i)] = *v;
                }
                s.seed = seed;
            }
            // These words open a block, and their rows start on the next line; cells on the same
            // line are refused.
            if ((word == "grid" || word == "pieces") && t.size() != 1)
                return Fail({number, t[1].column}, "'" + word + "' stands alone; rows follow");
            return true;
        }
        return Fail(at, "unknown word '" + word + "'");
    }

    bool Row(const std::string& line, int number, std::size_t bar) {
        if (block_ == Block::none)
            return Fail({number, static_cast<int>(bar) + 1},
                        "a row outside a grid or pieces block");
        // Cells begin right after the bar. With the bar at index 2 the first cell is at index 3,
        // which is column 4, hence bar + 2 in the places below.
        std::string cells = line.substr(bar + 1);
        // An optional closing bar marks the right edge, so trailing blanks survive editors.
        if (const std::size_t close = cells.find('|'); close != std::string::npos) {
            if (cells.find_first_not_of(" \t", close + 1) != std::string::npos)
                return Fail({number, static_cast<int>(bar + close) + 2},
                            "nothing may follow a row's closing '|'");
            cells.resize(close);
        }
        // A tab would take one cell but look like several, shifting the cells after it against the
        // rows above and below.
        if (const std::size_t tab = cells.find('\t'); tab != std::string::npos)
            return Fail({number, static_cast<int>(bar + tab) + 2}, "tabs are not cells");
        // A block can be opened only inside a section, so there is a last section here.
        SketchSection& s = sketch_.sections.back();
        const SketchPlace place{number, static_cast<int>(bar) + 2};
        if (block_ == Block::grid) {
            // Rows keep their own lengths, and a row without cells still counts, so row numbers
            // stay in step with the drawing. The place of each row's first cell is stored beside
            // it for errors found in Finish.
            s.grid.push_back(cells);
            s.gridPlaces.push_back(place);
        } else {
            s.pieces.push_back(cells);
            s.piecePlaces.push_back(place);
        }
        return true;
    }

    // Reads one legend line. The index i points at the next unread word; each kind moves it past
    // what it uses, so one test at the end catches leftovers for all kinds.
    bool Legend(const std::vector<Token>& t, int number) {
        using K = LegendEntry::Kind;
        if (t.size() < 3)
            return Fail({number, t[0].column}, "'legend' takes a character and a kind");
        // The bar is excluded because Row takes it for the edge of a row.
        if (t[1].text.size() != 1 || t[1].text[0] == '|')
            return Fail({number, t[1].column}, "a legend character is one character, not '|'");
        const char c = t[1].text[0];
        if (BuiltIns().count(c))
            return Fail({number, t[1].column}, std::string("'") + c + "' is built in");
        if (sketch_.legend.count(c))
            return Fail({number, t[1].column}, std::string("'") + c + "' is defined already");
        LegendEntry e;
        e.place = {number, t[1].column};
        const std::string& kind = t[2].text;
        std::size_t i = 3;
        // Takes the word at i as a colour and moves on. If the word is missing, the error points
        // at the kind instead.
        auto needColor = [&]() -> bool {
            const auto col = i < t.size() ? ColorNamed(t[i].text) : std::nullopt;
            if (!col)
                return Fail({number, i < t.size() ? t[i].column : t[2].column},
                            "'" + kind + "' needs a colour (orange, blue, red, purple, yellow)");
            e.color = *col;
            ++i;
            return true;
        };
        if (kind == "coaster") {
            e.kind = K::coaster;
            const auto type = t.size() == 4 ? CoasterTypeNamed(t[3].text) : std::nullopt;
            if (!type)
                return Fail({number, t.size() > 3 ? t[3].column : t[2].column},
                            "'coaster' takes one piece: sCurve0, sCurve1, loop0, corkScrew0, "
                            "wallClimb0, circle0, whoops0 or corkScrew1");
            e.coasterType = *type;
            i = 4;
        } else if (kind == "can") {
            e.kind = K::can;
            if (!needColor()) return false;
        } else if (kind == "gate") {
            e.kind = K::gate;
            if (!needColor()) return false;
            // The turn is optional: "gate red" keeps the entry's default, "gate red turn 90" sets
            // 90. Anything else after the colour is an error.
            if (i < t.size()) {
                const auto turn = i + 1 < t.size() ? Number(t[i + 1].text) : std::nullopt;
                if (t[i].text != "turn" || !turn)
                    return Fail({number, t[i].column},
                                "a gate takes 'turn DEGREES' after its colour");
                e.turn = *turn;
                i += 2;
            }
        } else if (kind == "switch") {
            e.kind = K::interactiveSwitch;
            if (!needColor()) return false;
            // Each round reads one link, and a switch may have several: "switch red move a 0 2
            // turn b 90" gives one move of piece a and one turn of piece b. No link at all is
            // accepted too.
            while (i < t.size()) {
                LegendEntry::Link link;
                link.place = {number, t[i].column};
                if (t[i].text != "move" && t[i].text != "turn")
                    return Fail(
                        link.place,
                        "a switch takes 'move PIECE DX DZ ...' or 'turn PIECE DEGREES ...'");
                link.turn = t[i].text == "turn";
                ++i;
                // Links use small letters only, matching Finish, which folds the letters of the
                // pieces block to lower case.
                if (i >= t.size() || t[i].text.size() != 1 ||
                    !std::islower(static_cast<unsigned char>(t[i].text[0])))
                    return Fail({number, i < t.size() ? t[i].column : link.place.column},
                                "a piece is named by one small letter");
                link.piece = t[i].text[0];
                ++i;
                std::vector<float> values;
                // Numbers are taken until a word is not one. That word has to start the next link,
                // or the following round refuses it.
                while (i < t.size()) {
                    const auto v = Number(t[i].text);
                    if (!v) break;
                    values.push_back(*v);
                    ++i;
                }
                if (link.turn) {
                    if (values.empty()) return Fail(link.place, "'turn' needs at least one angle");
                    // Angle zero goes first, so the list begins with the unturned piece: "turn b
                    // 90 180" is stored as 0, 90, 180.
                    link.angles.push_back(0.0f);
                    link.angles.insert(link.angles.end(), values.begin(), values.end());
                    e.turns.push_back(link);
                } else {
                    // An odd count would leave a DX without its DZ, so "move a 0 2 3" is refused.
                    if (values.empty() || values.size() % 2 != 0)
                        return Fail(link.place, "'move' needs offsets in pairs: DX DZ");
                    // The zero offset comes first as with the angles: "move a 0 2" is stored as
                    // (0, 0), (0, 2).
                    link.offsets.push_back(glm::vec2(0.0f));
                    for (std::size_t k = 0; k < values.size(); k += 2)
                        link.offsets.emplace_back(values[k], values[k + 1]);
                    e.moves.push_back(link);
                }
            }
            // Moves and turns are counted apart, so a switch may have four of each.
            if (e.moves.size() > 4 || e.turns.size() > 4)
                return Fail(e.place, "a switch moves at most four pieces and turns at most four");
        } else if (kind == "package") {
            e.kind = K::package;
        } else if (kind == "windmill") {
            e.kind = K::windmill;
        } else if (kind == "seagull") {
            e.kind = K::seagull;
        } else {
            return Fail({number, t[2].column}, "unknown kind '" + kind +
                                                   "' (coaster, can, gate, switch, package, "
                                                   "windmill, seagull)");
        }
        if (i < t.size()) return Fail({number, t[i].column}, "unexpected '" + t[i].text + "'");
        sketch_.legend.emplace(c, std::move(e));
        return true;
    }

    // What needs the whole file: every cell known, pieces on cells, links to pieces.
    bool Finish() {
        // With no section there is no line to point at, so the error names the start of the file.
        if (sketch_.sections.empty()) return Fail({1, 1}, "no section");
        std::set<char> pieces;
        for (const SketchSection& s : sketch_.sections) {
            // Pieces and links are checked against the grid below, so a section without one ends
            // here.
            if (s.grid.empty()) return Fail(s.place, "the section has no grid");
            for (std::size_t r = 0; r < s.grid.size(); ++r) {
                for (std::size_t c = 0; c < s.grid[r].size(); ++c) {
                    // Looked up only now, so the legend may stand before or after the grids. The
                    // column is that of the single cell: a row starting at column 4 has its third
                    // cell at column 6.
                    if (!sketch_.Lookup(s.grid[r][c]))
                        return Fail(
                            {s.gridPlaces[r].line, s.gridPlaces[r].column + static_cast<int>(c)},
                            std::string("unknown legend character '") + s.grid[r][c] + "'");
                }
            }
            // Points at the first surplus row: with five grid rows, the sixth pieces row. Passing
            // this test also makes the grid row with the same number valid in the loop below.
            if (s.pieces.size() > s.grid.size())
                return Fail(s.piecePlaces[s.grid.size()],
                            "the pieces have more rows than the grid");
            std::set<char> here;
            for (std::size_t r = 0; r < s.pieces.size(); ++r) {
                for (std::size_t c = 0; c < s.pieces[r].size(); ++c) {
                    const char p = s.pieces[r][c];
                    const SketchPlace at{s.piecePlaces[r].line,
                                         s.piecePlaces[r].column + static_cast<int>(c)};
                    // Blanks and dots mark cells that belong to no piece.
                    if (p == ' ' || p == '.') continue;
                    if (!std::isalpha(static_cast<unsigned char>(p)))
                        return Fail(at, std::string("'") + p + "' is not a piece letter");
                    // A pieces row may be longer than its grid row; cells past the grid's end
                    // count as empty, so a letter there is refused.
                    const char cell = c < s.grid[r].size() ? s.grid[r][c] : ' ';
                    const LegendEntry* e = sketch_.Lookup(cell);
                    if (!e || e->kind == LegendEntry::Kind::empty ||
                        e->kind == LegendEntry::Kind::entry ||
                        e->kind == LegendEntry::Kind::start ||
                        e->kind == LegendEntry::Kind::coaster)
                        return Fail(at, "a piece holds tiles; this cell cannot move");
                    // Capital and small letters name the same piece, so A and a are joined.
                    here.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(p))));
                }
            }
            // A letter may fill many cells of one section. Gathering them per section first means
            // that a failed insert can only come from another section.
            for (char p : here) {
                if (!pieces.insert(p).second)
                    return Fail(s.place, std::string("piece '") + p + "' lies in two sections");
            }
        }
        // A switch may name a piece of any section, so links are checked after all pieces are
        // known. The error points at the link in the legend line.
        for (const auto& [c, e] : sketch_.legend) {
            for (const auto* links : {&e.moves, &e.turns}) {
                for (const auto& link : *links) {
                    if (!pieces.count(link.piece))
                        return Fail(link.place, std::string("no piece '") + link.piece +
                                                    "' in the pieces of any section");
                }
            }
        }
        return true;
    }

    // Filled line by line and handed out only if Finish succeeds.
    Sketch sketch_;
    // Belongs to the caller and has to outlive the parser.
    SketchError& error_;
    Block block_ = Block::none;
};

}  // namespace

// Gives name:line:column: message, for example sketch.txt:12:5: no section.
std::string SketchError::Text() const {
    return file + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + ": " +
           message;
}

// Finds what a cell character means, or null if it is unknown. Entries of the legend are asked
// first, though Legend lets none replace a built-in. The pointer to a legend entry is good only
// while that entry exists; built-in ones last as long as the program.
const LegendEntry* Sketch::Lookup(char c) const {
    if (const auto it = legend.find(c); it != legend.end()) return &it->second;
    // Built once on first use from the kinds alone; colour, turn and links keep their defaults.
    static const std::map<char, LegendEntry> builtIns = [] {
        std::map<char, LegendEntry> m;
        for (const auto& [ch, kind] : BuiltIns()) {
            LegendEntry e;
            e.kind = kind;
            m.emplace(ch, e);
        }
        return m;
    }();
    const auto it = builtIns.find(c);
    return it == builtIns.end() ? nullptr : &it->second;
}

std::optional<Sketch> Sketch::Parse(const std::string& text, const std::string& file,
                                    SketchError& error) {
    // A new parser per call, so nothing carries over from one text to the next. Without a result,
    // error tells where and why.
    return Parser(file, error).Run(text);
}

// The position in the list becomes the enum value, blue giving 1, so the order has to match
// InteractiveColors. Names must match exactly, including case.
std::optional<InteractiveColors> ColorNamed(const std::string& name) {
    static const char* kNames[] = {"orange", "blue", "red", "purple", "yellow"};
    for (int i = 0; i < 5; ++i)
        if (name == kNames[i]) return static_cast<InteractiveColors>(i);
    return std::nullopt;
}

// The position in the list is the type number returned: loop0 gives 2 and corkScrew1 gives 7.
// Reordering the names would change the pieces that existing sketches produce.
std::optional<std::int32_t> CoasterTypeNamed(const std::string& name) {
    static const char* kNames[] = {"sCurve0",    "sCurve1", "loop0",   "corkScrew0",
                                   "wallClimb0", "circle0", "whoops0", "corkScrew1"};
    for (int i = 0; i < 8; ++i)
        if (name == kNames[i]) return i;
    return std::nullopt;
}

}  // namespace levels

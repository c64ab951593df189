/*
 * Turns a parsed sketch into a level asset by building the board from prefabs in a private scene
 * and letting the game's own save code capture it. BuildSketchFile() reads and parses the text,
 * BuildBoard() runs a Builder, and the result is written as JSON. The Builder lays the three
 * sections in order, because each one is placed where the ride of the one before it ends. Switches
 * are wired last, since they may refer to pieces in any section. The first failure stops the work
 * and leaves its place and message in the shared SketchError.
 */
#include "BoardBuilder.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "content/CoasterPieces.h"
#include "content/PrefabRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "flow/HelperMethods.h"
#include "level/CoasterController.h"
#include "level/LevelAssetFile.h"
#include "level/LevelSaveLoad.h"
#include "level/LoadPrefabs.h"
#include "level/SaveLevelObject.h"
#include "level/TopLevelData.h"
#include "objects/GateController.h"
#include "objects/PaintCanController.h"
#include "objects/SwitchController.h"
#include "terrain/TerrainCreator.h"

namespace levels {
namespace {

using engine::Node;
using K = LegendEntry::Kind;

// Grass laid around each section's grid, so trees and rocks have ground beyond the path.
constexpr int kBorder = 2;

// Indexed by a legend entry's coasterType. The same number is cast to CoasterPathType and passed
// to CoasterPieceEndOffset(), so the order here must agree with both.
const char* kCoasterPrefabs[] = {
    "coasterPathSCurve0",    "coasterPathSCurve1", "coasterPathLoop0",   "coasterPathCorksScrew0",
    "coasterPathWallClimb0", "coasterPathCircle0", "coasterPathWhoops0", "coasterPathCorksScrew1"};

// Cell (2, 1) of kind "Package" becomes Package2_1. Section() passes rounded board coordinates,
// not section ones, so equal cells of two sections get different names.
std::string CellName(const char* what, glm::ivec2 cell) {
    return std::string(what) + std::to_string(cell.x) + "_" + std::to_string(cell.y);
}

struct Cell {
    glm::ivec2 local;  // x, z within the section, (0, 0) at the bottom-left cell
    char c = ' ';
    char piece = 0;  // lower-case letter of the piece the cell belongs to
    SketchPlace place;
};

// Serves for one Run(). Nodes belong to scene_ and are held as plain pointers, so they are valid
// as long as the Builder is. The sketch and the error are held by reference and must outlive it.
class Builder {
  public:
    Builder(const Sketch& sketch, SketchError& error)
        : sketch_(sketch), error_(error), prefabs_(content::PrefabRegistry::Standard()) {
        error_.file = sketch.file;
        // The helper, the loader and its prefab table are set up before any board node, so that
        // they are in the scene when the level is built and saved.
        scene_.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        Node* saveLoad = scene_.CreateNode("SaveLoadLevels");
        loader_ = saveLoad->AddComponent<LevelSaveLoad>();
        prefabs_.AssignTo(*saveLoad->AddComponent<LoadPrefabs>());
        level_ = scene_.CreateNode("Level");
    }

    // Builds the whole board and returns a copy of the captured level, or nothing once error_ has
    // been filled.
    std::optional<GameLevel> Run() {
        Node* top = Make("container", level_, "Level" + std::to_string(sketch_.level), {0, 0, 0});
        top->GetComponent<SaveLevelObject>()->levelObjectType = LevelObjectType::topLevelContainer;
        auto* data = top->GetComponent<TopLevelData>();
        if (!data) data = top->AddComponent<TopLevelData>();
        data->playerColor = sketch_.startColor;

        // Points at the fourth section if there are too many, or at the top of the sketch if there
        // are too few. Past this check the loop below runs three times.
        if (sketch_.sections.size() != 3) {
            Fail(sketch_.sections.size() > 3 ? sketch_.sections[3].place : SketchPlace{1, 1},
                 "a level has three sections (it has " + std::to_string(sketch_.sections.size()) +
                     ")");
            return std::nullopt;
        }
        std::optional<glm::vec3> landing;  // where the previous section's ride ends
        for (std::size_t k = 0; k < sketch_.sections.size(); ++k) {
            if (!Section(top, k, landing)) return std::nullopt;
        }
        // The street begins one step past the last ride's end, straight ahead.
        Make("endLevel", top, "EndLevel", *landing + glm::vec3(0, 0, 1));
        if (!LinkSwitches()) return std::nullopt;

        loader_->levelNumberToSave = sketch_.level;
        // SaveLevel() is given a slot for this level: level 3 gets 16 slots and is read from index
        // 2, level 20 gets 20 and is read from index 19. The level number must be at least 1.
        loader_->loadGameLevels0.assign(static_cast<std::size_t>(std::max(16, sketch_.level)),
                                        std::make_shared<GameLevel>());
        // Has to exist before SaveLevel() runs, so that the reason logged for a failure can be put
        // into the error message.
        engine::Debug::Capture log;
        if (!loader_->SaveLevel(level_)) {
            Fail({1, 1},
                 "the capture failed: " +
                     (log.lines().empty() ? std::string("no reason given") : log.lines().back()));
            return std::nullopt;
        }
        return *loader_->loadGameLevels0[static_cast<std::size_t>(sketch_.level - 1)];
    }

  private:
    // Returns false so that callers can record an error and leave with a single return statement.
    bool Fail(SketchPlace place, std::string message) {
        error_.place = place;
        error_.message = std::move(message);
        return false;
    }

    // Takes a position on the board, not one relative to the parent: Section() passes the same
    // coordinates whether a tile hangs under the section or under a piece. The prefab name must be
    // registered, as the lookup is used unchecked.
    Node* Make(const char* prefab, Node* parent, const std::string& name, glm::vec3 position,
               float yaw = 0.0f) {
        Node* n = prefabs_.Get(prefab)->Instantiate(scene_, parent);
        n->SetName(name);
        n->SetPosition(position);
        n->SetRotation(engine::math::YawRotation(yaw));
        return n;
    }

    // One section: its tiles and objects from the grid, placed so that its start ('@', the
    // first section) stands at the origin or its entry ('E') on the previous ride's end.
    bool Section(Node* top, std::size_t k, std::optional<glm::vec3>& landing) {
        const SketchSection& s = sketch_.sections[k];
        const int rows = static_cast<int>(s.grid.size());
        std::vector<Cell> cells;
        int width = 0;
        for (int r = 0; r < rows; ++r) {
            const std::string& row = s.grid[static_cast<std::size_t>(r)];
            // Rows may differ in length; the longest one sets the width.
            width = std::max(width, static_cast<int>(row.size()));
            for (int c = 0; c < static_cast<int>(row.size()); ++c) {
                Cell cell;
                // The sketch is drawn with its far edge on top, so rows are flipped: of 5 rows,
                // row 0 gets z = 4 and row 4 gets z = 0.
                cell.local = {c, rows - 1 - r};
                cell.c = row[static_cast<std::size_t>(c)];
                cell.place = {s.gridPlaces[static_cast<std::size_t>(r)].line,
                              s.gridPlaces[static_cast<std::size_t>(r)].column + c};
                // The piece drawing may be smaller than the grid; cells beyond it belong to no
                // piece.
                if (static_cast<std::size_t>(r) < s.pieces.size() &&
                    static_cast<std::size_t>(c) < s.pieces[static_cast<std::size_t>(r)].size()) {
                    const char p =
                        s.pieces[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                    if (std::isalpha(static_cast<unsigned char>(p)))
                        cell.piece = static_cast<char>(std::tolower(static_cast<unsigned char>(p)));
                    // Both cases of a letter mean the same piece, and the capital marks the cell
                    // it turns about. With several capitals the last one read counts.
                    if (std::isupper(static_cast<unsigned char>(p)))
                        pivots_[cell.piece] = {k, cell.local};
                }
                cells.push_back(cell);
            }
        }

        // What each cell holds, so that moves and turns can be checked for landing on tiles.
        SectionCells& known = sections_.emplace_back();
        known.rows = rows;
        known.width = width;
        for (const Cell& cell : cells) {
            const LegendEntry* e = sketch_.Lookup(cell.c);
            if (e && e->kind != K::empty && e->kind != K::entry) {
                known.filled.insert({cell.local.x, cell.local.y});
                // Only cells with something on them are recorded as moving. A blank cell with a
                // piece letter is noted further down as piece ground, but has no tile that could
                // land anywhere.
                if (cell.piece) pieceCells_[cell.piece].push_back(cell.local);
            }
            // Nothing is built on the entry cell, but it counts as filled so that no piece is sent
            // onto it.
            if (e && e->kind == K::entry) known.filled.insert({cell.local.x, cell.local.y});
            if (cell.piece) known.pieceCells.insert({cell.local.x, cell.local.y});
        }

        // A windmill beside the path stands between the camera and the courier, or the thing he
        // walks to, and its blades sweep the next tile; keep it a grass tile clear of the path.
        auto walked = [&](K kind) {
            return kind != K::grass && kind != K::water && kind != K::empty &&
                   kind != K::windmill && kind != K::seagull;
        };
        for (const Cell& tall : cells) {
            const LegendEntry* e = sketch_.Lookup(tall.c);
            if (!e || e->kind != K::windmill) continue;
            for (const Cell& near : cells) {
                const LegendEntry* n = sketch_.Lookup(near.c);
                // Looks at the eight cells around the windmill: for one at (3, 3), a path at (4,
                // 4) is refused and one at (5, 3) is accepted. The windmill's own cell is no path
                // and does not count.
                if (n && walked(n->kind) && std::abs(near.local.x - tall.local.x) <= 1 &&
                    std::abs(near.local.y - tall.local.y) <= 1)
                    return Fail(tall.place,
                                "a windmill beside the path would hide it from the "
                                "camera; keep it a tile clear");
            }
        }

        // Where the section stands.
        const Cell* anchor = nullptr;
        const Cell* coaster = nullptr;
        const K anchorKind = k == 0 ? K::start : K::entry;
        for (const Cell& cell : cells) {
            const LegendEntry* e = sketch_.Lookup(cell.c);
            // From here on the lookup result is used without a test, so each character in the grid
            // must have a legend entry.
            if (e->kind == K::start || e->kind == K::entry) {
                if (e->kind != anchorKind)
                    return Fail(cell.place, k == 0 ? "the first section begins at '@', not 'E'"
                                                   : "only the first section has the start '@'; "
                                                     "this one begins at its entry 'E'");
                if (anchor) return Fail(cell.place, "a second '" + std::string(1, cell.c) + "'");
                anchor = &cell;
            }
            if (e->kind == K::coaster) {
                if (coaster) return Fail(cell.place, "a second coaster piece in one section");
                coaster = &cell;
            }
        }
        if (!anchor)
            return Fail(s.place, k == 0 ? "the first section has no start '@'"
                                        : "the section has no entry 'E' where the ride lands");
        if (!coaster) return Fail(s.place, "the section has no coaster piece to leave it by");

        glm::vec3 origin;
        // An explicit place sets the section's (0, 0) cell and overrides the landing in x and z,
        // keeping its height. It is not compared with the landing here.
        if (s.at) {
            origin = {static_cast<float>(s.at->x), landing ? landing->y : 0.0f,
                      static_cast<float>(s.at->y)};
        } else if (k == 0) {
            // A start at cell (2, 0) gives the origin (-2, 0, 0), which puts the start itself at
            // zero.
            origin = -glm::vec3(anchor->local.x, 0, anchor->local.y);
        } else {
            // With a landing at (0, 0, 12) and the entry at cell (3, 0), the origin is (-3, 0,
            // 12), so the entry falls exactly on the landing.
            origin = *landing - glm::vec3(anchor->local.x, 0, anchor->local.y);
        }
        auto world = [&](glm::ivec2 local) {
            return origin + glm::vec3(static_cast<float>(local.x), 0, static_cast<float>(local.y));
        };
        auto grid = [&](glm::ivec2 local) {
            const glm::vec3 w = world(local);
            // Rounded rather than cut off, so that a float sum slightly below a whole number still
            // names the right cell.
            return glm::ivec2(static_cast<int>(std::lround(w.x)),
                              static_cast<int>(std::lround(w.z)));
        };

        Node* section = Make("section", top, "Section" + std::to_string(k), origin);
        auto* terrain = section->GetComponent<TerrainCreator>();
        if (terrain) {
            if (s.seed) {
                terrain->terrainSeed = {(*s.seed)[0], (*s.seed)[1], (*s.seed)[2]};
            } else {
                // Every section of every level its own decoration, the same on every build.
                const std::int32_t n = sketch_.level * 10 + static_cast<std::int32_t>(k);
                terrain->terrainSeed = {n * 7919 % 10007, n * 104729 % 10009 + 1,
                                        n * 1299709 % 10037 + 2};
            }
        }

        // Pieces first, so that their cells can go under them.
        std::map<char, Node*> pieceNodes;
        for (const Cell& cell : cells) {
            if (!cell.piece || pieceNodes.count(cell.piece)) continue;
            const auto pivot = pivots_.find(cell.piece);
            // Without a capital letter the first cell read, in the top row and furthest left,
            // becomes the pivot. It is stored as well, so that CheckLanding() turns the piece
            // about the same cell as the node made here.
            const glm::ivec2 at = pivot != pivots_.end() ? pivot->second.second : cell.local;
            if (pivot == pivots_.end()) pivots_[cell.piece] = {k, cell.local};
            pieceNodes[cell.piece] =
                Make("container", section, std::string("Piece") + char(std::toupper(cell.piece)),
                     world(at));
        }
        for (auto& [p, n] : pieceNodes)
            pieces_[p] = n;

        std::set<std::pair<int, int>> drawn;
        for (const Cell& cell : cells) {
            const LegendEntry& e = *sketch_.Lookup(cell.c);
            // Tiles of a piece hang under its container, so that moving or turning that one node
            // carries them all along.
            Node* parent = cell.piece ? pieceNodes[cell.piece] : section;
            const glm::vec3 w = world(cell.local);
            const glm::ivec2 g = grid(cell.local);
            if (e.kind != K::empty) drawn.insert({cell.local.x, cell.local.y});
            switch (e.kind) {
                case K::empty:
                case K::entry:
                    break;
                case K::grass:
                    Make("grassTile", parent, CellName("GrassTile", g), w);
                    break;
                case K::water:
                    Make("waterTile", parent, CellName("WaterTile", g), w);
                    break;
                case K::windmill:
                    Make("grassTile", parent, CellName("GrassTile", g), w);
                    Make("windmill", parent, CellName("Windmill", g), w, Yaw(g));
                    break;
                case K::seagull:
                    Make("grassTile", parent, CellName("GrassTile", g), w);
                    Make("seagull", parent, CellName("Seagull", g), w, Yaw(g));
                    break;
                // Hangs under the section even when its cell has a piece letter, so a switch
                // cannot carry it off.
                case K::coaster: {
                    Node* piece = Make(kCoasterPrefabs[e.coasterType], section,
                                       "CoasterPath" + std::to_string(k), w);
                    if (auto* cc = piece->GetComponent<CoasterController>())
                        cc->coasterPathType = static_cast<CoasterPathType>(e.coasterType);
                    // Replaces the previous landing, which this section has already used for its
                    // origin, with the one the next section starts from.
                    landing = w + content::CoasterPieceEndOffset(e.coasterType);
                    break;
                }
                // Whatever is left is somewhere the courier can walk: it gets a path tile first
                // and then the object on it, if there is one.
                default: {
                    Make("walkTile", parent, CellName("WalkTile", g), w);
                    if (!Object(e, cell, parent, w, g)) return false;
                    break;
                }
            }
        }

        // A ring of grass around the grid, left open above the coaster piece where its track
        // leaves the section.
        for (int z = -kBorder; z < rows + kBorder; ++z) {
            for (int x = -kBorder; x < width + kBorder; ++x) {
                const bool inside = x >= 0 && x < width && z >= 0 && z < rows;
                if (inside) continue;
                if (z >= rows && std::abs(x - coaster->local.x) <= 1) continue;
                // Later sections also leave three columns open at the near edge, around the entry,
                // where the previous ride comes in.
                if (k > 0 && z < 0 && std::abs(x - anchor->local.x) <= 1) continue;
                const glm::ivec2 local{x, z};
                Make("grassTile", section, CellName("GrassTile", grid(local)), world(local));
            }
        }
        return true;
    }

    // A stable facing for scenery, so that no two mills look the same way by accident.
    static float Yaw(glm::ivec2 g) {
        return static_cast<float>(((g.x * 37 + g.y * 91) % 8 + 8) % 8) * 45.0f;
    }

    // Adds what stands on a path tile; plain path and the start fall through to the default and
    // add nothing. Colours are set on the controller if the prefab has one.
    bool Object(const LegendEntry& e, const Cell& cell, Node* parent, glm::vec3 w, glm::ivec2 g) {
        switch (e.kind) {
            case K::package:
                Make("package", parent, CellName("Package", g), w);
                break;
            case K::can: {
                Node* n = Make("paintCan", parent, CellName("PaintCan", g), w);
                if (auto* c = n->GetComponent<PaintCanController>()) c->paintCanColor = e.color;
                break;
            }
            case K::gate: {
                Node* n = Make("gate", parent, CellName("Gate", g), w, e.turn.value_or(0.0f));
                if (auto* c = n->GetComponent<GateController>()) c->gateColor = e.color;
                break;
            }
            case K::interactiveSwitch: {
                Node* n = Make("interactiveSwitch", parent, CellName("Switch", g), w);
                if (auto* c = n->GetComponent<SwitchController>()) c->switchColor = e.color;
                // The wiring waits for LinkSwitches(), because the pieces this switch moves may
                // belong to a section not yet built.
                switches_.push_back({&e, cell.place, n});
                break;
            }
            default:
                break;
        }
        return true;
    }

    // Every place a switch sends a piece must be open ground: cells drawn blank in the piece's
    // own grid, or cells of pieces (which move themselves). A tile landing on a tile or on grass
    // is an authoring mistake that would look broken and confuse the courier's lookups.
    bool CheckLanding(const LegendEntry::Link& link, glm::vec2 offset, float angle) {
        const auto pivot = pivots_.find(link.piece);
        // An unknown letter passes here; LinkSwitches() reports it when it looks for the piece's
        // node.
        if (pivot == pivots_.end()) return true;
        const SectionCells& known = sections_[pivot->second.first];
        const glm::ivec2 p = pivot->second.second;
        const float a = glm::radians(angle);
        for (const glm::ivec2 c : pieceCells_[link.piece]) {
            const glm::vec2 d(static_cast<float>(c.x - p.x), static_cast<float>(c.y - p.y));
            // Turns the cell's offset from the pivot clockwise as seen in the sketch. At 90
            // degrees (0, 2) becomes (2, 0), so with the pivot at (3, 3) the cell two above it
            // lands on (5, 3). Rounding removes the small errors of sine and cosine.
            const glm::vec2 r(d.x * std::cos(a) + d.y * std::sin(a),
                              -d.x * std::sin(a) + d.y * std::cos(a));
            const glm::ivec2 to(p.x + static_cast<int>(std::lround(r.x + offset.x)),
                                p.y + static_cast<int>(std::lround(r.y + offset.y)));
            const bool inside = to.x >= 0 && to.x < known.width && to.y >= 0 && to.y < known.rows;
            // A filled cell is still open if it belongs to a piece, including this piece itself,
            // so a zero offset passes.
            const bool open = inside && (!known.filled.count({to.x, to.y}) ||
                                         known.pieceCells.count({to.x, to.y}));
            if (!open) {
                return Fail(link.place,
                            std::string("piece '") + link.piece + "' would land on " +
                                (inside ? "a drawn cell" : "the grass around the grid") +
                                " at column " + std::to_string(to.x + 1) + " from the left, row " +
                                std::to_string(known.rows - to.y) + " from the top");
            }
        }
        return true;
    }

    // Moves and turns name pieces anywhere on the board, so they are wired once all exist.
    bool LinkSwitches() {
        for (const PendingSwitch& p : switches_) {
            // Offsets and angles are each checked on their own, starting from the drawn position,
            // and before anything on the switch is changed.
            for (const auto& link : p.entry->moves)
                for (glm::vec2 o : link.offsets)
                    if (!CheckLanding(link, o, 0.0f)) return false;
            for (const auto& link : p.entry->turns)
                for (float angle : link.angles)
                    if (!CheckLanding(link, glm::vec2(0.0f), angle)) return false;
            auto* sw = p.node->GetComponent<SwitchController>();
            if (!sw) continue;
            // Clears the handles the prefab came with and keeps at least four slots. Entry i of
            // moveObjects goes with the list objectNmovePositions of the same number.
            sw->moveObjects.assign(std::max<std::size_t>(4, p.entry->moves.size()), {});
            std::vector<glm::vec3>* moveLists[] = {
                &sw->object0movePositions, &sw->object1movePositions, &sw->object2movePositions,
                &sw->object3movePositions};
            for (std::size_t i = 0; i < p.entry->moves.size(); ++i) {
                const LegendEntry::Link& link = p.entry->moves[i];
                Node* piece = pieces_.count(link.piece) ? pieces_[link.piece] : nullptr;
                if (!piece) return Fail(link.place, std::string("no piece '") + link.piece + "'");
                sw->moveObjects[i] = engine::Handle<Node>(piece);
                // Stored positions are relative to the piece's parent, and each offset counts from
                // the drawn place, not from the previous stop. A base of (2, 0, 3) with offsets
                // (0, 2) and (2, 2) gives (2, 0, 5) and (4, 0, 5).
                const glm::vec3 base = piece->localPosition();
                moveLists[i]->clear();
                for (glm::vec2 o : link.offsets)
                    moveLists[i]->push_back(base + glm::vec3(o.x, 0, o.y));
            }
            std::vector<float>* turnLists[] = {&sw->object0rotateAngles, &sw->object1rotateAngles,
                                               &sw->object2rotateAngles, &sw->object3rotateAngles};
            for (std::size_t i = 0; i < p.entry->turns.size(); ++i) {
                const LegendEntry::Link& link = p.entry->turns[i];
                Node* piece = pieces_.count(link.piece) ? pieces_[link.piece] : nullptr;
                if (!piece) return Fail(link.place, std::string("no piece '") + link.piece + "'");
                // Grows the list only when needed, so any further slots from the prefab stay as
                // they are.
                if (sw->rotateObjects.size() <= i) sw->rotateObjects.resize(i + 1);
                sw->rotateObjects[i] = engine::Handle<Node>(piece);
                *turnLists[i] = link.angles;
            }
        }
        return true;
    }

    // A switch waiting to be wired. The entry is borrowed from the sketch's legend and must stay
    // valid until LinkSwitches() has run.
    struct PendingSwitch {
        const LegendEntry* entry;
        SketchPlace place;
        Node* node;
    };

    const Sketch& sketch_;
    SketchError& error_;
    engine::Scene scene_;
    content::PrefabRegistry prefabs_;
    LevelSaveLoad* loader_ = nullptr;
    Node* level_ = nullptr;
    // What CheckLanding() needs to know of a section after it is built, in the section's own cell
    // coordinates.
    struct SectionCells {
        int rows = 0;
        int width = 0;
        std::set<std::pair<int, int>> filled;
        // Cells with a piece letter, blank ones included; they count as open ground even when
        // filled.
        std::set<std::pair<int, int>> pieceCells;
    };
    std::vector<SectionCells> sections_;
    // These three maps are keyed by the lower-case letter and shared by all sections, since a
    // switch names a piece by its letter alone.
    std::map<char, std::vector<glm::ivec2>> pieceCells_;
    // The section index and the cell within it about which the piece turns.
    std::map<char, std::pair<std::size_t, glm::ivec2>> pivots_;
    std::map<char, Node*> pieces_;
    std::vector<PendingSwitch> switches_;
};

}  // namespace

// The scene is destroyed with the temporary Builder; the returned level is a copy that does not
// depend on it.
std::optional<GameLevel> BuildBoard(const Sketch& sketch, SketchError& error) {
    return Builder(sketch, error).Run();
}

bool BuildSketchFile(const std::filesystem::path& sketchFile, const std::filesystem::path& asset,
                     SketchError& error) {
    // Starts from a clean error that names the sketch. Place 0, 0 means the file as a whole rather
    // than a position in it.
    error = {sketchFile.string(), {0, 0}, ""};
    std::ifstream in(sketchFile, std::ios::binary);
    if (!in) {
        error.message = "cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto sketch = Sketch::Parse(text.str(), sketchFile.string(), error);
    if (!sketch) return false;
    const auto level = BuildBoard(*sketch, error);
    if (!level) return false;

    // Written beside the asset and renamed over it, so a failed write leaves the old one.
    const std::filesystem::path temp = asset.string() + ".tmp";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << LevelAssetFile::ToJson(*level);
        // Flushing forces out buffered data, so that a full disk is noticed here and not after the
        // old asset has been replaced.
        if (!out.flush()) {
            error = {asset.string(), {0, 0}, "cannot be written"};
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // The error_code overloads report failure without throwing. The message is taken before the
    // clean-up, which overwrites ec.
    std::filesystem::rename(temp, asset, ec);
    if (ec) {
        error = {asset.string(), {0, 0}, "cannot be written: " + ec.message()};
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace levels

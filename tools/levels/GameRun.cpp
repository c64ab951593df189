/*
 * Runs the game without a window at a fixed step and reports what the courier can do on a board.
 * LiveGame keeps one scene and backend, so a caller can hand over a script and run on from the
 * current state; once the courier has settled, RunUntilStanding condenses the board into a key and
 * lists his possible moves. GameRun::Inspect instead builds a scene of its own, waits for the
 * level's tiles and checks the layout. Both wipe the data folder before building.
 */
#include "GameRun.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <system_error>

#include "content/GameScene.h"
#include "engine/backend/FrameLoop.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "flow/GameManager.h"
#include "level/CoasterController.h"
#include "level/SaveLevelObject.h"
#include "menus/GameMenuManager.h"
#include "menus/LoadingScreenManager.h"
#include "objects/PackageController.h"
#include "objects/SwitchController.h"
#include "player/PlayerController.h"
#include "player/PlayerPackageHandler.h"

namespace levels {
namespace {

using engine::Node;

constexpr float kDt = 1.0f / 60.0f;
// Tiles match a point within this distance, as the courier's own lookups do.
constexpr float kSame = 0.05f;
// A swipe reaches the courier within a few frames of its time; before that he still stands.
constexpr double kSwipeLag = 0.1;
// He must stand this long: a switch moves its pieces a frame after the press.
constexpr double kStandFor = 0.1;

// Borrowed pointers into the scene, null for what was not found. The frame callbacks fetch them
// anew through Look instead of keeping them from frame to frame.
struct Views {
    GameManager* game = nullptr;
    PlayerController* player = nullptr;
    PlayerPackageHandler* packages = nullptr;
    LoadingScreenManager* loading = nullptr;
    Node* top = nullptr;
};

Views Look(const engine::Scene& scene) {
    Views v;
    if (Node* scripts = scene.FindLastRoot("RuntimeScripts"))
        v.game = scripts->GetComponent<GameManager>();
    if (Node* level = scene.FindRoot("Level")) {
        if (Node* p = level->FindChild("Player")) {
            v.player = p->GetComponent<PlayerController>();
            v.packages = p->GetComponent<PlayerPackageHandler>();
        }
        for (const auto& c : level->children())
            if (c->name().starts_with("Level")) {
                v.top = c.get();
                break;
            }
    }
    if (Node* overlay = scene.FindRoot("OverlayCanvas"))
        if (auto* menus = overlay->GetComponent<GameMenuManager>())
            if (Node* l = menus->loadingScreen.get())
                v.loading = l->GetComponent<LoadingScreenManager>();
    return v;
}

// Depth first, the node itself before its children. f must not add or remove children of a node
// being walked, since the loop is iterating over them.
template <class F>
void Walk(Node* n, const F& f) {
    f(n);
    for (const auto& c : n->children())
        Walk(c.get(), f);
}

std::vector<PackageController*> Packages(Node* top) {
    std::vector<PackageController*> out;
    if (!top) return out;
    Walk(top, [&](Node* n) {
        if (auto* p = n->GetComponent<PackageController>()) out.push_back(p);
    });
    return out;
}

// Hundredths of a unit as a whole number, so that float noise does not change a key: 0.9999 and
// 1.0001 both give 100.
long Grid(float v) {
    return std::lround(v * 100.0f);
}

// The pieces that switches move and turn are all that changes on a board; the rest is read
// from the courier.
std::string BoardKey(const Views& v) {
    // Needs player, game and top to be set, which RunUntilStanding has checked by then. Picked up
    // packages are not part of the key; they are reported beside it in pickedNames.
    std::string key;
    auto add = [&key](long n) { key += std::to_string(n) + ","; };
    const glm::vec3 p = v.player->node()->position();
    add(Grid(p.x));
    add(Grid(p.y));
    add(Grid(p.z));
    add(static_cast<long>(v.player->playerColor));
    add(v.game->activeSection);
    // By name, so that the same board always reads the same.
    std::map<std::string, const Node*> pieces;
    // A piece linked to several switches enters the map once, because emplace keeps the first
    // entry for a name.
    Walk(v.top, [&](Node* n) {
        auto* sw = n->GetComponent<SwitchController>();
        if (!sw) return;
        for (const auto* slots : {&sw->moveObjects, &sw->rotateObjects})
            for (const auto& h : *slots)
                if (const Node* piece = h.get()) pieces.emplace(piece->name(), piece);
    });
    for (const auto& [name, piece] : pieces) {
        const glm::vec3 lp = piece->localPosition();
        const glm::quat q = piece->localRotation();
        key += name + ":";
        add(Grid(lp.x));
        add(Grid(lp.z));
        // The angle about y in whole degrees: a quarter turn has y and w near 0.707, so 2 * 45 =
        // 90. A full turn with w = -1 gives 360, which the remainder folds to 0.
        add(std::lround(glm::degrees(2.0f * std::atan2(q.y, q.w))) % 360);
    }
    return key;
}

bool Matches(const GameManager::TileList& tiles, glm::vec3 point) {
    for (const auto& h : tiles)
        if (const Node* t = h.get(); t && glm::distance(t->position(), point) < kSame) return true;
    return false;
}

// Directions in which a swipe would do something, by the courier's own rules: a tile one
// step ahead in the active section, or a ride along the track from the end tile he stands on.
std::vector<Direction> Moves(const Views& v) {
    std::vector<Direction> out;
    const auto s = v.game->activeSection;
    if (s < 0 || static_cast<std::size_t>(s) >= v.game->walkableTiles.size()) return out;
    const auto& tiles = v.game->walkableTiles[static_cast<std::size_t>(s)];
    const glm::vec3 here = v.player->node()->position();
    const Node* under = nullptr;
    for (const auto& h : tiles)
        if (const Node* t = h.get(); t && glm::distance(t->position(), here) < kSame) {
            under = t;
            break;
        }
    // The track is tried only where no tile lies ahead. Rides follow z, up from StartPath and down
    // from EndPath, so left and right never start one.
    for (Direction d : {Direction::up, Direction::right, Direction::down, Direction::left}) {
        const glm::vec3 dir = DirectionVector(d);
        bool moves = Matches(tiles, here + dir);
        if (!moves && under && under->parent() &&
            under->parent()->GetComponent<CoasterController>())
            moves = (dir.z > 0.5f && under->name() == "StartPath") ||
                    (dir.z < -0.5f && under->name() == "EndPath");
        if (moves) out.push_back(d);
    }
    return out;
}

// Deletes everything in dir, so it must be a folder kept for these runs. It is called before
// BuildScene so that nothing saved by an earlier run carries over. File errors are ignored.
void FreshDataFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    engine::Application::SetPersistentDataPath(dir.string());
}

}  // namespace

const char* DirectionName(Direction d) {
    switch (d) {
        case Direction::up:
            return "up";
        case Direction::right:
            return "right";
        case Direction::down:
            return "down";
        case Direction::left:
            return "left";
    }
    return "up";
}

// One tile's step in world units. Moves and Inspect add it to a position to find the neighbouring
// tile.
glm::vec3 DirectionVector(Direction d) {
    switch (d) {
        case Direction::up:
            return {0, 0, 1};
        case Direction::right:
            return {1, 0, 0};
        case Direction::down:
            return {0, 0, -1};
        case Direction::left:
            return {-1, 0, 0};
    }
    return {0, 0, 1};
}

std::string ScriptText(const std::vector<Swipe>& swipes, const std::string& header) {
    std::string text = header;
    char line[64];
    for (const Swipe& s : swipes) {
        std::snprintf(line, sizeof line, "%.3f swipe %s\n", s.time, DirectionName(s.direction));
        text += line;
    }
    return text;
}

GameRun::GameRun(std::filesystem::path levelsDir, std::filesystem::path dataDir, std::int32_t level)
    : levelsDir_(std::move(levelsDir)), dataDir_(std::move(dataDir)), level_(level) {}

LiveGame::LiveGame(const std::filesystem::path& levelsDir, const std::filesystem::path& dataDir,
                   std::int32_t level)
    : backend_(std::make_unique<engine::HeadlessBackend>(
          engine::HeadlessBackend::Config{.fixedStep = kDt})),
      scene_(std::make_unique<engine::Scene>()) {
    FreshDataFolder(dataDir);
    content::ContentOptions options;
    options.levelsDir = levelsDir;
    if (level > 0) options.startLevel = level;
    content::BuildScene(*scene_, options);
    // `tap NAME` presses where the UI shows that element, as in the game's own headless runs.
    engine::Scene* scene = scene_.get();
    // The resolver holds a plain pointer, which stays valid because scene_ keeps the scene on the
    // heap.
    backend_->SetTapResolver([scene](const std::string& name) {
        return engine::EventSystem::FindTapPoint(*scene, name);
    });
}

LiveGame::~LiveGame() = default;

// False when the text does not parse; the backend's script is then not touched.
bool LiveGame::ScriptLines(const std::string& text) {
    std::string error;
    auto script = engine::InputScript::Parse(text, &error);
    if (!script) return false;
    backend_->SetScript(std::move(*script));
    return true;
}

bool LiveGame::RunUntil(const std::function<bool(const engine::Scene&)>& done, double maxSeconds) {
    const double until = engine::Time::timeAsDouble() + maxSeconds;
    bool reached = false;
    engine::RunFrameLoop(*scene_, *backend_, [&] {
        // done is asked before the clock, so success in the frame that passes the limit still
        // counts.
        reached = done(*scene_);
        return !reached && engine::Time::timeAsDouble() < until;
    });
    return reached;
}

double LiveGame::Now() const {
    return engine::Time::timeAsDouble();
}

// Sends the swipes through the same text form that ScriptLines takes. A failed parse is not
// reported here and sets no script.
void LiveGame::Script(const std::vector<Swipe>& swipes) {
    std::string error;
    if (auto script = engine::InputScript::Parse(ScriptText(swipes, ""), &error))
        backend_->SetScript(std::move(*script));
}

// Runs until he has stood still long enough, the level has ended or time is up. With notBefore at
// 5.0, standing counts from 5.1 and must last 0.1 more, so the earliest standing result comes at
// about 5.2. On a timeout the outcome is returned as constructed.
RunOutcome LiveGame::RunUntilStanding(double notBefore, double maxSecondsAfter) {
    engine::Scene& scene = *scene_;
    RunOutcome out;
    double standingSince = -1.0;
    engine::RunFrameLoop(scene, *backend_, [&] {
        const double t = engine::Time::timeAsDouble();
        if (t > notBefore + maxSecondsAfter) return false;  // stuck
        const Views v = Look(scene);
        // While the scene still lacks these objects the run goes on; the limit above keeps that
        // from lasting forever.
        if (!v.game || !v.player || !v.packages) return true;
        // Checked ahead of the standing conditions, so an ended level is reported even before
        // notBefore.
        if (v.player->animatorState() == "Dance") {
            out.status = RunOutcome::Status::ended;
            out.time = t;
            out.packagesDelivered = v.packages->packagesDelivered;
            for (const PackageController* p : Packages(scene.FindRoot("Level")))
                if (p->packagePickedUp) out.pickedNames.push_back(p->node()->name());
            return false;
        }
        // A scene without a loading manager counts as loaded. Requiring top here lets BoardKey
        // walk the board without a test of its own.
        const bool ready = !v.game->walkableTiles.empty() && v.top &&
                           (!v.loading || (!v.loading->shown() && !v.loading->activeTransition));
        const bool standing = ready && t >= notBefore + kSwipeLag && v.player->underPlayerControl &&
                              !v.player->targetTile.get() && v.player->animatorState() == "Idle";
        // A single frame that fails the test resets the count, so the 0.1 seconds must be
        // unbroken.
        if (!standing) {
            standingSince = -1.0;
            return true;
        }
        if (standingSince < 0.0) standingSince = t;
        if (t - standingSince < kStandFor) return true;
        out.status = RunOutcome::Status::standing;
        out.time = t;
        out.boardKey = BoardKey(v);
        // A package picked up moves onto the courier's back, so the whole level is searched.
        for (const PackageController* p : Packages(scene.FindRoot("Level")))
            if (p->packagePickedUp) out.pickedNames.push_back(p->node()->name());
        out.moves = Moves(v);
        return false;
    });
    return out;
}

LevelFacts GameRun::Inspect() const {
    FreshDataFolder(dataDir_);
    engine::HeadlessBackend backend({.fixedStep = kDt});
    engine::Scene scene;
    content::ContentOptions options;
    options.levelsDir = levelsDir_;
    options.startLevel = level_;
    content::BuildScene(scene, options);
    LevelFacts facts;
    // Stops once the game has filled walkableTiles, or gives up at 10 seconds of engine time.
    engine::RunFrameLoop(scene, backend, [&] {
        const Views v = Look(scene);
        return engine::Time::timeAsDouble() < 10.0 && !(v.game && !v.game->walkableTiles.empty());
    });
    const Views v = Look(scene);
    if (!v.game || v.game->walkableTiles.empty() || !v.top) return facts;
    facts.loaded = true;
    // Names and positions are filled in step, so one index means the same package in both lists.
    for (const PackageController* p : Packages(v.top)) {
        facts.packageNames.push_back(p->node()->name());
        facts.packagePositions.push_back(p->node()->position());
    }
    if (Node* end = v.top->FindChild("EndLevel"))
        if (Node* houses = end->FindChild("Houses"))
            facts.houses = static_cast<int>(houses->childCount());
    facts.sections = static_cast<int>(v.game->walkableTiles.size());

    // A ride over a piece of section k lands on its end tile; from there the courier must be
    // able to step onto section k + 1 (the street, for the last ride, straight ahead).
    for (std::size_t k = 0; k < v.top->childCount(); ++k) {
        // The board's children are taken in order as sections, so the child after this one must
        // hold the tiles its rides lead to. A ride ending at (3, 0, 5) joins if that child has a
        // WalkableCube within 0.05 of, say, (3, 0, 6).
        Node* section = v.top->child(k);
        Walk(section, [&](Node* n) {
            if (!n->GetComponent<CoasterController>()) return;
            const Node* end = n->FindChild("EndPath");
            if (!end) return;
            const std::size_t next = k + 1;
            bool joins = false;
            // With no next child, joins stays false and the report names the street.
            if (next < v.top->childCount()) {
                std::vector<Node*> own;
                Walk(v.top->child(next), [&](Node* t) {
                    if (t->CompareTag("WalkableCube")) own.push_back(t);
                });
                for (Direction d :
                     {Direction::up, Direction::right, Direction::down, Direction::left})
                    for (const Node* t : own)
                        if (glm::distance(t->position(), end->position() + DirectionVector(d)) <
                            kSame)
                            joins = true;
            }
            if (!joins) {
                const glm::vec3 e = end->position();
                char where[96];
                std::snprintf(where, sizeof where, "(%g, %g, %g)", e.x, e.y, e.z);
                facts.misalignedCoasters.push_back(
                    "coaster piece '" + n->name() + "' of section " + std::to_string(k + 1) +
                    " ends at " + where + ", where no tile of " +
                    (next < v.top->childCount() && v.top->child(next)->name() != "EndLevel"
                         ? "section " + std::to_string(next + 1)
                         : std::string("the street")) +
                    " adjoins");
            }
        });
    }
    return facts;
}

}  // namespace levels

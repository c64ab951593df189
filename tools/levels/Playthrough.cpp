/*
 * Plays the levels of the first order in one continuous game and writes down the input that did
 * it. The recorded directions are replayed, but their times are worked out anew from when the
 * courier stands, because one clock runs across all levels. After a level ends, its menu is
 * awaited and the continue button tapped, which leads to the next level or finally to the message
 * menu. The scene helpers are conditions polled by RunUntil. A failure returns at once with a
 * reason and with the script and counts gathered so far.
 */
#include "Playthrough.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "menus/EndLevelMenu.h"
#include "menus/GameMenuManager.h"
#include "menus/MessageMenuManager.h"
#include "player/PlayerController.h"

namespace levels {
namespace {

// The same pause before each swipe as the search used, so every level plays as it was proven.
constexpr double kSwipeDelay = 0.25;
// A moment for the end-level menu's buttons to settle before the tap.
constexpr double kTapDelay = 0.25;
// Used both to find the button's node and as the target of the tap action, so the two cannot drift
// apart.
constexpr const char* kContinue = "NoExtraCoinsButton";

// Matches the three decimals Line prints, so the time played live and the time in the script are
// the same: 12.34567 becomes 12.346 in both.
double Round3(double t) {
    return std::round(t * 1000.0) / 1000.0;
}

// The text buffer holds 96 characters and longer lines would be cut, so actions have to stay
// short.
std::string Line(double t, const std::string& action) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %s\n", t, action.c_str());
    return text;
}

// A missing level, player or controller counts as not dancing. The wait after the tap relies on
// this: it also ends when the old level is gone.
bool Dancing(const engine::Scene& scene) {
    const engine::Node* level = scene.FindRoot("Level");
    const engine::Node* player = level ? level->FindChild("Player") : nullptr;
    const auto* c = player ? player->GetComponent<PlayerController>() : nullptr;
    return c && c->animatorState() == "Dance";
}

// False while the canvas or its menu manager does not exist yet, so it can be polled at any time.
bool EndLevelMenuOpen(const engine::Scene& scene) {
    const engine::Node* overlay = scene.FindRoot("OverlayCanvas");
    const auto* menus = overlay ? overlay->GetComponent<GameMenuManager>() : nullptr;
    const EndLevelMenu* end = menus ? menus->endLevel() : nullptr;
    return end && end->isOpen();
}

// Depth-first search that tests the node itself before its children, so the first match in child
// order wins. Null is accepted, which lets callers pass a FindRoot result directly.
const engine::Node* FindNamed(const engine::Node* n, const std::string& name) {
    if (!n) return nullptr;
    if (n->name() == name) return n;
    for (const auto& c : n->children())
        if (const engine::Node* found = FindNamed(c.get(), name)) return found;
    return nullptr;
}

// The continue button grows in after a delay; a tap lands only once it is full size.
bool ButtonReady(const engine::Scene& scene) {
    const engine::Node* n = FindNamed(scene.FindRoot("OverlayCanvas"), kContinue);
    const auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
    return b && b->interactable() && n->activeInHierarchy() && n->localScale().x >= 1.0f;
}

// Has the signature RunUntil expects and is passed to it directly at the end of the playthrough.
bool MessageMenuOpen(const engine::Scene& scene) {
    const engine::Node* overlay = scene.FindRoot("OverlayCanvas");
    const auto* menus = overlay ? overlay->GetComponent<GameMenuManager>() : nullptr;
    const MessageMenuManager* message = menus ? menus->messageMenu() : nullptr;
    return message && message->isOpen();
}

// The swipe directions of a recorded solution.
std::optional<std::vector<Direction>> ReadSolution(const std::filesystem::path& file) {
    // A missing file gives nullopt and a file without swipes an empty list; the caller rejects
    // both.
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::vector<Direction> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string time, action, dir;
        // The recorded time is read only to get past it. Blank lines, comments and other actions
        // are skipped, and the test for '#' runs only when a word was read.
        if (!(words >> time) || time[0] == '#' || !(words >> action >> dir) || action != "swipe")
            continue;
        for (Direction d : {Direction::up, Direction::right, Direction::down, Direction::left})
            if (dir == DirectionName(d)) out.push_back(d);
    }
    return out;
}

}  // namespace

PlaythroughReport PlayThrough(const std::filesystem::path& levelsDir,
                              const std::filesystem::path& solutionsDir,
                              const std::filesystem::path& dataDir) {
    PlaythroughReport report;
    std::vector<std::string> assets;
    {
        std::ifstream in(levelsDir / "orders.json");
        // With exceptions turned off, a missing or malformed file yields a value that is not an
        // object, so it ends in the same reason as a missing order.
        const auto orders = nlohmann::json::parse(in, nullptr, false);
        if (!orders.is_object() || !orders.contains("loadGameLevels0") ||
            !orders["loadGameLevels0"].is_array()) {
            report.reason = (levelsDir / "orders.json").string() + ": no first level order";
            return report;
        }
        for (const auto& slot : orders["loadGameLevels0"]) {
            if (!slot.is_string()) break;  // the game ends at the first empty slot
            assets.push_back(slot.get<std::string>());
        }
    }

    // One game serves all levels, so its clock runs on and the script's times keep rising from
    // level to level.
    LiveGame game(levelsDir, dataDir, 0);
    for (std::size_t n = 0; n < assets.size(); ++n) {
        const std::string label = "level " + std::to_string(n + 1) + " (" + assets[n] + ")";
        // Only the file name of the asset counts: a folder in front of it in the order is dropped.
        const auto file =
            solutionsDir / std::filesystem::path(assets[n]).filename().replace_extension(".txt");
        const auto solution = ReadSolution(file);
        if (!solution || solution->empty()) {
            report.reason = label + ": no recorded solution in " + file.string();
            return report;
        }
        RunOutcome o = game.RunUntilStanding(game.Now());
        if (o.status != RunOutcome::Status::standing) {
            report.reason = label + ": the courier never stands ready to play";
            return report;
        }
        report.script += "# " + label + "\n";
        for (std::size_t i = 0; i < solution->size(); ++i) {
            // Here i is the number of swipes already played. If the second of five ends the level,
            // the loop stops at i = 2 and names swipe 2. The outcome of the last swipe is judged
            // after the loop.
            if (o.status != RunOutcome::Status::standing) {
                report.reason =
                    label + ": swipe " + std::to_string(i) + " leaves no standing courier";
                return report;
            }
            const Swipe s{(*solution)[i], Round3(o.time + kSwipeDelay)};
            report.script += Line(s.time, std::string("swipe ") + DirectionName(s.direction));
            game.Script({s});
            // Waiting from the swipe's own time keeps the courier, still standing before it, from
            // being taken as its result.
            o = game.RunUntilStanding(s.time);
        }
        if (o.status != RunOutcome::Status::ended) {
            report.reason = label + ": the recorded solution does not end the level";
            return report;
        }
        report.packages += o.packagesDelivered;
        // An open menu is not enough: the button must be full size and have a point where a tap
        // reaches it, or the tap would be lost.
        const bool menu = game.RunUntil(
            [](const engine::Scene& scene) {
                return EndLevelMenuOpen(scene) && ButtonReady(scene) &&
                       engine::EventSystem::FindTapPoint(scene, kContinue).has_value();
            },
            30.0);
        if (!menu) {
            report.reason = label + ": the end-level menu never offers '" + kContinue + "'";
            return report;
        }
        const double tap = Round3(game.Now() + kTapDelay);
        report.script += Line(tap, std::string("tap ") + kContinue);
        game.ScriptLines(Line(tap, std::string("tap ") + kContinue));
        // The courier is still dancing when this wait begins, as the tap lies a moment ahead. The
        // end of the dance marks the next level; after the last level the message menu may open
        // instead.
        if (!game.RunUntil(
                [](const engine::Scene& scene) {
                    return !Dancing(scene) || MessageMenuOpen(scene);
                },
                60.0)) {
            report.reason = label + ": the end-level menu does not lead on (tap at " +
                            std::to_string(tap) + ", menu " +
                            (EndLevelMenuOpen(game.scene()) ? "open" : "closed") + ", now " +
                            std::to_string(game.Now()) + ")";
            return report;
        }
        ++report.levels;
    }
    if (!game.RunUntil(MessageMenuOpen, 30.0)) {
        report.reason = "after level " + std::to_string(assets.size()) + ": no message menu";
        return report;
    }
    // Set only here, so a report that stopped early keeps ok false even though it carries a
    // partial script.
    report.ok = true;
    return report;
}

}  // namespace levels

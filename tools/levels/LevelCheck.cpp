/*
 * Decides whether a level asset can be finished and, if so, by which swipes. Rule checks on the
 * asset and on the loaded level come first, and a failed one ends the check with its reason. A
 * breadth-first search then starts from the board where the courier first stands. Boards are
 * addressed by the id of their state process: Branch asks for one run per possible swipe, Collect
 * gathers the outcomes, and Quit follows once they are in. Visited drops boards that offer nothing
 * new, and the first ending that delivers all packages becomes the solution.
 */
#include "LevelCheck.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <system_error>

#include "StateProcesses.h"
#include "engine/core/Debug.h"
#include "level/LevelAssetFile.h"

namespace levels {
namespace {

// Keeps swipe times to whole milliseconds: 3.1416 + 0.25 = 3.3916 becomes 3.392. The rounded time
// is the one both played and recorded in the solution.
double Round3(double t) {
    return std::round(t * 1000.0) / 1000.0;
}

// %g drops trailing zeros, so a point prints as (1.5, 0, -3).
std::string Position(glm::vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
    return text;
}

// A level order of its own holding just this level, so the game loads it as level 1.
bool StageLevel(const std::filesystem::path& asset, const std::filesystem::path& dir,
                std::string& why) {
    // A folder that cannot be created shows up in the copy below, which then fails and sets the
    // reason. The error_code overloads report file system errors without throwing.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::copy_file(asset, dir / "level.json",
                                    std::filesystem::copy_options::overwrite_existing, ec)) {
        why = "cannot copy it to " + dir.string();
        return false;
    }
    // Both orders name the same copy, so the slot holds this level whichever of the two is read.
    std::ofstream(dir / "orders.json") << R"({"loadGameLevels0": ["level.json"], )"
                                       << R"("loadGameLevels1": ["level.json"]})"
                                       << "\n";
    return true;
}

// Bit i stands for names[i]: with names a, b, c and b and c picked, the result is binary 110, or
// 6. A picked name missing from the list sets no bit, and packages sharing a name get their bits
// together. The limit of 64 keeps the shift within the width of the integer.
std::uint64_t Bits(const std::vector<std::string>& picked, const std::vector<std::string>& names) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < names.size() && i < 64; ++i)
        for (const std::string& p : picked)
            if (p == names[i]) bits |= std::uint64_t{1} << i;
    return bits;
}

// States that branch at once: enough to keep a few cores busy without a crowd of processes.
constexpr std::size_t kBatch = 8;

// A board waiting to be branched from. It carries the full path of swipes from the start, so a
// solution can be read off without walking back through parents.
struct Visit {
    int id = 0;  // its state process
    std::vector<Swipe> swipes;
    RunOutcome outcome;
};

// Once a board has been reached with some packages, reaching it again later with none of
// them new gains nothing: picking a package up never stands in the courier's way.
class Visited {
  public:
    // Returns false when an earlier visit to the same board had at least these packages. With 011
    // stored, 001 is refused because 011 & 001 equals 001, while 100 is new and is kept.
    bool Add(const RunOutcome& o) {
        auto& sets = seen_[o.boardKey];
        for (std::uint64_t s : sets)
            if ((s & o.packagesPicked) == o.packagesPicked) return false;
        sets.push_back(o.packagesPicked);
        // Refused boards need not be counted here: their packages are a subset of a stored set.
        reached_ |= o.packagesPicked;
        return true;
    }
    std::uint64_t reached() const { return reached_; }

  private:
    // The package sets kept for each board key. A smaller set stays when a larger one arrives
    // later.
    std::map<std::string, std::vector<std::uint64_t>> seen_;
    std::uint64_t reached_ = 0;
};

}  // namespace

CheckReport CheckLevel(const std::filesystem::path& asset, const std::filesystem::path& scratch,
                       const CheckOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    CheckReport report;
    // All returns from the check go through here, so the reason and the elapsed time are set
    // together. An empty reason goes with a solved level.
    auto finish = [&](std::string reason) {
        report.reason = std::move(reason);
        report.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return report;
    };

    std::optional<GameLevel> level;
    {
        // The block ends the capture right after the read, so a failure can be reported with the
        // last line logged by it.
        engine::Debug::Capture log;
        level = LevelAssetFile::Read(asset);
        if (!level) return finish(log.lines().empty() ? "it cannot be read" : log.lines().back());
    }
    for (const auto& r : level->levelObjectList)
        if (r.levelObjectType == LevelObjectType::package) ++report.packages;
    if (report.packages > 9)
        return finish(std::to_string(report.packages) +
                      " packages: a level holds at most nine (the street has ten houses, and "
                      "the house after the last throw ends the level)");

    std::string why;
    if (!StageLevel(asset, scratch / "levels", why)) return finish(why);
    const GameRun run(scratch / "levels", scratch / "data", 1);

    const LevelFacts facts = run.Inspect();
    if (!facts.loaded) return finish("the game does not load it");
    if (facts.sections != 4)
        return finish("it has " + std::to_string(facts.sections) +
                      " parts under its top-level container; a level has three sections and "
                      "then the street");
    if (facts.houses < report.packages + 1)
        return finish("too few houses: " + std::to_string(report.packages) + " packages need " +
                      std::to_string(report.packages + 1) + " houses, the street has " +
                      std::to_string(facts.houses));
    if (!facts.misalignedCoasters.empty()) return finish(facts.misalignedCoasters.front());

    // One bit per package, from the lowest up: three packages shift by 61 and leave 7. Zero is
    // handled apart because shifting a 64-bit value by 64 is undefined.
    const std::uint64_t all =
        report.packages == 0 ? 0 : (~std::uint64_t{0} >> (64 - report.packages));
    StateProcesses states(scratch / "levels", scratch / "data", 1, scratch / "states");
    const auto first = states.Start();
    ++report.runs;
    if (!first || first->status != RunOutcome::Status::standing)
        return finish("the courier never stands ready to play");
    Visit root{0, {}, *first};
    Visited visited;
    // With the root stored, a path that leads back to the starting board without a new package is
    // dropped.
    visited.Add(root.outcome);
    report.statesVisited = 1;
    // Id 0 belongs to the root, so branches count from 1. Ids are not reused and serve as keys for
    // the outcomes.
    int nextId = 1;
    // The most packages any finished run delivered, for the reason when none delivers all.
    std::uint64_t bestEnding = 0;
    // Taking from the front and adding at the back visits boards in order of swipe count, which is
    // what makes the first full delivery a shortest one.
    std::deque<Visit> queue{root};
    while (!queue.empty()) {
        // The states at the head of the queue branch together, so that free cores share the
        // work; their outcomes are still taken in queue order, as one at a time would.
        std::vector<Visit> batch;
        std::vector<std::vector<std::pair<int, Swipe>>> batchBranches;
        std::vector<int> asked;
        while (!queue.empty() && batch.size() < kBatch) {
            Visit v = std::move(queue.front());
            queue.pop_front();
            std::vector<std::pair<int, Swipe>> branches;
            // The delay counts from the moment the courier was found standing: 2.0 with the
            // default delay gives a swipe at 2.25.
            for (Direction d : v.outcome.moves)
                branches.push_back({nextId++, {d, Round3(v.outcome.time + options.swipeDelay)}});
            const std::vector<int> sent = states.Branch(v.id, branches);
            asked.insert(asked.end(), sent.begin(), sent.end());
            batch.push_back(std::move(v));
            batchBranches.push_back(std::move(branches));
        }
        const std::map<int, RunOutcome> outcomes = states.Collect(asked);
        for (std::size_t n = 0; n < batch.size(); ++n) {
            const Visit& v = batch[n];
            const auto& branches = batchBranches[n];
            // The parent is released only now, after the outcomes of its branches have been
            // collected.
            states.Quit(v.id);
            for (std::size_t b = 0; b < branches.size(); ++b) {
                ++report.runs;
                const auto found = outcomes.find(branches[b].first);
                // A branch without an outcome still counts as a run but adds no board.
                if (found == outcomes.end()) continue;
                Visit next{branches[b].first, v.swipes, found->second};
                next.swipes.push_back(branches[b].second);
                // The bits are numbered anew by the names Inspect returned, so bit i matches the
                // name and position used in the reasons at the end.
                next.outcome.packagesPicked = Bits(next.outcome.pickedNames, facts.packageNames);
                // Setting the variable is enough to turn tracing on, even to an empty value.
                if (std::getenv("PARCELHOP_LEVELS_TRACE")) {
                    std::string line;
                    for (const Swipe& s : next.swipes)
                        line += std::string(DirectionName(s.direction)) + " ";
                    std::fprintf(
                        stderr, "trace: %s-> status %d t=%.2f picked %llx moves %zu key %s\n",
                        line.c_str(), static_cast<int>(next.outcome.status), next.outcome.time,
                        static_cast<unsigned long long>(next.outcome.packagesPicked),
                        next.outcome.moves.size(), next.outcome.boardKey.c_str());
                }
                const RunOutcome& o = next.outcome;
                if (o.status == RunOutcome::Status::ended) {
                    if (o.packagesDelivered == report.packages && (o.packagesPicked | all) == all) {
                        report.solved = true;
                        report.solution = next.swipes;
                        report.script =
                            ScriptText(report.solution,
                                       "# " + asset.filename().string() + ": shortest solution, " +
                                           std::to_string(report.solution.size()) + " swipes, " +
                                           std::to_string(report.packages) +
                                           " packages delivered (found by parcelhop-levels check)\n"
                                           "# parcelhop --headless --start-level N --input "
                                           "THIS_FILE, with the "
                                           "level as level N\n");
                        return finish("");
                    }
                    if (std::popcount(o.packagesPicked) > std::popcount(bestEnding))
                        bestEnding = o.packagesPicked;
                    // The level is over on this path, so there is nothing to branch from.
                    continue;
                }
                // Visited is asked about standing boards only, so a stuck one is never stored. A
                // process whose board is not queued is released at once.
                if (o.status != RunOutcome::Status::standing || !visited.Add(o)) {
                    states.Quit(next.id);
                    continue;
                }
                // The root counts as the first state, so a limit of 4000 gives up on the 4001st
                // kept board.
                if (++report.statesVisited > options.maxStates)
                    return finish("gave up after " + std::to_string(options.maxStates) +
                                  " board states");
                queue.push_back(std::move(next));
            }
        }
    }
    // The queue ran empty without a solution. A package missing from all kept boards is the more
    // specific reason, so it is looked for first.
    for (int i = 0; i < report.packages; ++i)
        if (!(visited.reached() >> i & 1))
            return finish("package '" + facts.packageNames[static_cast<std::size_t>(i)] + "' at " +
                          Position(facts.packagePositions[static_cast<std::size_t>(i)]) +
                          " is never reached");
    std::string missing;
    for (int i = 0; i < report.packages; ++i)
        if (!(bestEnding >> i & 1))
            missing +=
                (missing.empty() ? "" : ", ") + facts.packageNames[static_cast<std::size_t>(i)];
    return finish("no sequence of swipes delivers every package: at best " +
                  std::to_string(std::popcount(bestEnding)) + " of " +
                  std::to_string(report.packages) + " reach the street, without " + missing + " (" +
                  std::to_string(report.statesVisited) + " board states searched)");
}

}  // namespace levels

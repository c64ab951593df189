// parcelhop-levels: builds level assets from board sketches, proves levels solvable in the real
// headless game, and draws boards for reviews.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BoardBuilder.h"
#include "BoardPicture.h"
#include "LevelCheck.h"
#include "Playthrough.h"
#include "engine/core/Debug.h"

#include <nlohmann/json.hpp>

namespace {

// Returns the exit status for wrong arguments, 2, so that commands can end with it; work that
// fails gives 1 instead.
int Usage() {
    std::fprintf(stderr,
                 "usage: parcelhop-levels build SKETCH -o ASSET\n"
                 "       parcelhop-levels check [--solutions DIR] [--max-states N] ASSET...\n"
                 "       parcelhop-levels show ASSET [-o PNG]\n"
                 "       parcelhop-levels playthrough [--levels DIR] [--solutions DIR] -o SCRIPT\n"
                 "An ASSET of check may be an orders.json: every level it names is checked.\n"
                 "PARCELHOP_LEVELS_TRACE=1 makes check print every board state it reaches.\n");
    return 2;
}

// The sketch and "-o ASSET" may come in either order. A last "-o" without a value is treated as a
// plain argument, and both ways end in the usage text: alone it becomes the sketch and leaves the
// asset empty, after a sketch it is one argument too many.
int Build(const std::vector<std::string>& args) {
    std::string sketch, asset;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) {
            asset = args[++i];
        } else if (sketch.empty()) {
            sketch = args[i];
        } else {
            return Usage();
        }
    }
    if (sketch.empty() || asset.empty()) return Usage();
    levels::SketchError error;
    if (!levels::BuildSketchFile(sketch, asset, error)) {
        std::fprintf(stderr, "%s\n", error.Text().c_str());
        return 1;
    }
    std::printf("%s: built %s\n", sketch.c_str(), asset.c_str());
    return 0;
}

// Every distinct asset that a level orders file names, in order.
bool AddOrders(const std::filesystem::path& orders, std::vector<std::string>& assets) {
    std::ifstream in(orders);
    // With exceptions turned off, text that does not parse gives a discarded value, which is no
    // object; a file that cannot be opened ends up the same way.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        std::fprintf(stderr, "%s: not a level orders file\n", orders.string().c_str());
        return false;
    }
    for (const char* key : {"loadGameLevels0", "loadGameLevels1"}) {
        // The key has to be tested first, since operator[] on a const object must not be given a
        // missing key.
        if (!json.contains(key) || !json[key].is_array()) continue;
        for (const auto& slot : json[key]) {
            if (!slot.is_string()) continue;
            // Names are relative to the orders file: "a.json" in "levels/orders.json" becomes
            // "levels/a.json".
            const std::string file = (orders.parent_path() / slot.get<std::string>()).string();
            // Paths are compared as text, also against assets given earlier on the command line,
            // so two spellings of one file count as two.
            if (std::find(assets.begin(), assets.end(), file) == assets.end())
                assets.push_back(file);
        }
    }
    return true;
}

// Collects the assets first, then checks them one by one. A failed level is counted and the rest
// are still checked, so one run reports on all of them and returns 1 if any failed.
int Check(const std::vector<std::string>& args) {
    std::vector<std::string> assets;
    std::filesystem::path solutions;
    levels::CheckOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--solutions" && i + 1 < args.size()) {
            solutions = args[++i];
        } else if (args[i] == "--max-states" && i + 1 < args.size()) {
            options.maxStates = std::atoi(args[++i].c_str());
            // atoi gives 0 for text that is no number, so "--max-states abc" ends here as well.
            if (options.maxStates < 1) return Usage();
        } else if (std::filesystem::path(args[i]).filename() == "orders.json") {
            if (!AddOrders(args[i], assets)) return 1;
        } else {
            assets.push_back(args[i]);
        }
    }
    if (assets.empty()) return Usage();
    // The process id keeps runs going on at the same time out of each other's scratch directory.
    const auto scratch =
        std::filesystem::temp_directory_path() / ("parcelhop-levels-" + std::to_string(::getpid()));
    int failed = 0;
    for (const std::string& asset : assets) {
        const levels::CheckReport r = levels::CheckLevel(asset, scratch, options);
        if (!r.solved) {
            std::printf("%s: FAIL: %s (%.1f s)\n", asset.c_str(), r.reason.c_str(), r.seconds);
            ++failed;
            continue;
        }
        std::printf(
            "%s: ok: %d packages, shortest solution %zu swipes, %d board states, "
            "%d runs, %.1f s\n",
            asset.c_str(), r.packages, r.solution.size(), r.statesVisited, r.runs, r.seconds);
        std::fputs(r.script.c_str(), stdout);
        if (!solutions.empty()) {
            std::filesystem::create_directories(solutions);
            // The solution takes the asset's stem: "levels/a.json" gives "a.txt" in the solutions
            // directory. Assets with equal stems share one file, and the later one is kept.
            const auto out = solutions / (std::filesystem::path(asset).stem().string() + ".txt");
            std::ofstream(out) << r.script;
        }
    }
    // The error_code form does not throw, so a cleanup that fails leaves the verdict as it is.
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return failed == 0 ? 0 : 1;
}

int Show(const std::vector<std::string>& args) {
    std::string asset, png;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) {
            png = args[++i];
        } else if (asset.empty()) {
            asset = args[i];
        } else {
            return Usage();
        }
    }
    if (asset.empty()) return Usage();
    // Without -o the picture goes beside the asset: "levels/a.json" is drawn to "levels/a.png".
    if (png.empty()) png = std::filesystem::path(asset).replace_extension(".png").string();
    std::string error;
    if (!levels::DrawBoardPicture(asset, png, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: drew %s\n", asset.c_str(), png.c_str());
    return 0;
}

}  // namespace

// Unlike the other commands, this one takes its arguments strictly as pairs of option and value.
// The loop stops before an unpaired last argument, and the size test after it turns that case into
// the usage text.
int Playthrough(const std::vector<std::string>& args) {
    std::filesystem::path levelsDir = PARCELHOP_ASSETS_DIR "/levels", solutions, out;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--levels") {
            levelsDir = args[i + 1];
        } else if (args[i] == "--solutions") {
            solutions = args[i + 1];
        } else if (args[i] == "-o") {
            out = args[i + 1];
        } else {
            return Usage();
        }
    }
    if (args.size() % 2 != 0 || out.empty()) return Usage();
    // Set only after the loop, so the default follows --levels wherever that option stood.
    if (solutions.empty()) solutions = levelsDir / "solutions";
    const auto data = std::filesystem::temp_directory_path() /
                      ("parcelhop-playthrough-" + std::to_string(::getpid()));
    const levels::PlaythroughReport r = levels::PlayThrough(levelsDir, solutions, data);
    // The data directory is removed before the result is looked at, so a failed playthrough leaves
    // none behind either.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    if (!r.ok) {
        std::fprintf(stderr, "playthrough: %s\n", r.reason.c_str());
        return 1;
    }
    // The script is written beside its target and renamed over it, so an earlier script stays
    // whole until the new one is complete. Being in the same directory keeps the rename within one
    // file system.
    const std::filesystem::path temp = out.string() + ".tmp";
    {
        std::ofstream file(temp, std::ios::trunc);
        file << "# The whole game from a fresh start: " << r.levels << " levels by their shortest "
             << "solutions, " << r.packages << " packages, then the message menu\n"
             << "# (made by parcelhop-levels playthrough)\n"
             << r.script;
        // Flushing here brings out write errors while they can still be reported; the block then
        // closes the file before the rename.
        if (!file.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", out.string().c_str());
            return 1;
        }
    }
    std::filesystem::rename(temp, out, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot be written\n", out.string().c_str());
        return 1;
    }
    std::printf("playthrough: %d levels, %d packages delivered, written to %s\n", r.levels,
                r.packages, out.string().c_str());
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    // The game's own log would bury the tool's verdicts; faults it logs come back as reasons.
    engine::Debug::SetStream(nullptr);
    const std::string command = argv[1];
    // The argc test above must come first, as this range needs at least two entries; with exactly
    // two it is empty.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "build") return Build(args);
    if (command == "check") return Check(args);
    if (command == "show") return Show(args);
    if (command == "playthrough") return Playthrough(args);
    return Usage();
}

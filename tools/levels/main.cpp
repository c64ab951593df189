// parcelhop-levels: builds level assets from board sketches, proves levels solvable in the real
// headless game, and draws boards for reviews.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BoardBuilder.h"
#include "BoardPicture.h"
#include "LevelCheck.h"
#include "engine/core/Debug.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: parcelhop-levels build SKETCH -o ASSET\n"
                 "       parcelhop-levels check [--solutions DIR] [--max-states N] ASSET...\n"
                 "       parcelhop-levels show ASSET [-o PNG]\n");
    return 2;
}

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

int Check(const std::vector<std::string>& args) {
    std::vector<std::string> assets;
    std::filesystem::path solutions;
    levels::CheckOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--solutions" && i + 1 < args.size()) {
            solutions = args[++i];
        } else if (args[i] == "--max-states" && i + 1 < args.size()) {
            options.maxStates = std::atoi(args[++i].c_str());
            if (options.maxStates < 1) return Usage();
        } else {
            assets.push_back(args[i]);
        }
    }
    if (assets.empty()) return Usage();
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
            const auto out = solutions / (std::filesystem::path(asset).stem().string() + ".txt");
            std::ofstream(out) << r.script;
        }
    }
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

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    // The game's own log would bury the tool's verdicts; faults it logs come back as reasons.
    engine::Debug::SetStream(nullptr);
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "build") return Build(args);
    if (command == "check") return Check(args);
    if (command == "show") return Show(args);
    return Usage();
}

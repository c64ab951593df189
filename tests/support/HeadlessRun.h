#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_support {

/// What a run of the real headless game left behind.
struct HeadlessRun {
    int exitCode = -1;
    std::string log;
    nlohmann::json state;

    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }

    static std::string Slurp(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

    /// Runs the game headless with its data folder in dir and the input script text (if
    /// any), then reads its state snapshot.
    static HeadlessRun Run(const std::filesystem::path& dir, const std::string& args,
                           const std::string& script = {}) {
        const auto out = dir / "stdout.txt";
        const auto state = dir / "state.json";
        std::filesystem::remove(state);
        std::string cmd = std::string("'") + PARCELHOP_BINARY + "' --headless --verbose --data-dir '" +
                          dir.string() + "' --state-out '" + state.string() + "' " + args;
        if (!script.empty()) {
            const auto input = dir / "input.txt";
            std::ofstream(input) << script;
            cmd += " --input '" + input.string() + "'";
        }
        cmd += " > '" + out.string() + "' 2>&1";
        HeadlessRun run;
        const int status = std::system(cmd.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.log = Slurp(out);
        run.state = nlohmann::json::parse(Slurp(state), nullptr, false);
        return run;
    }
};

}  // namespace testing_support

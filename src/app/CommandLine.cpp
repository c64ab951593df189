/*
 * Turns the program's arguments into a CommandLine and checks some of the paths it names. Parse
 * walks argv once, with options that need a value taking the next argument, and stops at the first
 * bad one. Rules that involve two options are tested after the walk, so the order on the command
 * line does not matter to them. Parse never looks at the disk; CheckPaths does, and works on the
 * fields Parse has filled in.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/GameConstants.h"
#include "engine/backend/headless/InputScript.h"

#include "app/RenderQuality.h"

namespace {

// The shortest step that still moves game time forward as a float, and the longest that the
// frame clamp would not cut anyway.
constexpr double kMinDt = 1e-4;
constexpr double kMaxDt = 1.0 / 3.0;
// Game time and frame counts past these could never finish; refusing them keeps a mistyped
// value from running forever.
constexpr double kMaxGameSeconds = engine::InputScript::kMaxEventTime;
constexpr double kMaxFrames = 1e8;

// `out` counts only when this returns true: "1.5x" is refused, yet leaves 1.5 behind.
bool ParseDouble(const char* text, double& out) {
    try {
        std::size_t used = 0;
        // stod throws both for text without a number and for a value out of range; the catch below
        // turns either into a plain refusal.
        out = std::stod(text, &used);
        // The length test refuses trailing text. The finite test is needed because stod accepts
        // "nan" and "inf", and a NaN would slip through the callers' range checks, where each
        // comparison with it is false.
        return used == std::string_view(text).size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

}  // namespace

// The ranges and defaults in this text are written by hand, so a change to a limit or to a default
// such as the 1/60 step has to be repeated here.
const char* CommandLine::HelpText() {
    return "Usage: parcelhop [options]\n"
           "  --headless          run without a window or sound device, with a fixed time step\n"
           "  --dt SECONDS        fixed time step of a headless or scripted run (default 1/60)\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --frames N          stop after N frames\n"
           "  --input FILE        scripted input, one event a line (fixed steps in a window):\n"
           "                        TIME swipe DIR [from POINT] [length PX] [frames N]\n"
           "                          DIR: up|down|left|right, up-left and the other\n"
           "                          diagonals, or DX,DY in pixels\n"
           "                        TIME touch FINGER down|move|up POINT\n"
           "                        TIME drag FINGER POINT POINT [frames N]\n"
           "                          FINGER: 0-9 or mouse; POINT: X Y in pixels from the\n"
           "                          bottom left (or 50% 50%), or a UI element's name\n"
           "                        TIME tap NAME\n"
           "                        TIME key up|down|left|right|escape\n"
           "                      (headless runs stop 10 s after the script's last event)\n"
           "  --data-dir DIR      the folder of the save file, analytics log and remote config\n"
           "  --remote-config FILE  read remote configuration values from FILE, a flat JSON\n"
           "                      object (default: remote_config.json in the data folder)\n"
           "  --state-out FILE    at exit, write a JSON snapshot of the game's state to FILE\n"
           "  --levels DIR        take the level orders from DIR/orders.json and the level\n"
           "                      assets beside it instead of the shipped ones\n"
           "  --start-level N     start at level N instead of the saved level (the save file\n"
           "                      is not changed by this option)\n"
           "  --screenshot FILE   save one PNG of the frame at --at SECONDS, then quit (window,\n"
           "                      or SDL's offscreen driver: SDL_VIDEODRIVER=offscreen)\n"
           "  --at SECONDS        game time of the --screenshot frame (default 0)\n"
           "  --audio-out FILE    headless: write what the game would have played to FILE, a\n"
           "                      WAV file (32-bit float, 48 kHz stereo) at game time\n"
           "  --msaa N            multisampling of a window run: 0, 2, 4 or 8 (default: none\n"
           "                      on a software rasteriser, 4 on a GPU; also settings.json\n"
           "                      in the data folder: {\"msaaSamples\": 0, \"renderScale\": 1})\n"
           "  --render-scale F    render at F (0.25 to 1) of the window's size, scaled up\n"
           "  --verbose           also print per-event lines (haptic pulses and the like)\n"
           "  --help              show this text\n";
}

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv, std::string* error) {
    CommandLine cl;
    // Returns nullopt so that a bad option can be refused in one statement; `error` may be null
    // when the caller does not want the reason.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    // Starts at 1 because argv[0] is the program's name. A repeated option overwrites its earlier
    // value, so the last one counts.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves `i` onto the value, so the loop's own step then passes over it: for "--dt 0.02" at
        // 1 and 2, the next option read is at 3. The following argument is taken whatever it looks
        // like, so "--input --headless" names a file called "--headless". Returns null at the end
        // of argv.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        // The walk goes on after this, so "--help --bogus" still ends in the unknown option error.
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--verbose") {
            cl.verbose = true;
        } else if (arg == "--dt") {
            const char* v = value(argv[i]);
            double d = 0;
            // The upper limit is exactly one third, so 0.333 passes and 0.334 does not.
            if (!v || !ParseDouble(v, d) || d < kMinDt || d > kMaxDt)
                return fail("--dt needs a step from 0.0001 to 0.333 seconds");
            cl.dt = static_cast<float>(d);
        } else if (arg == "--seconds") {
            const char* v = value(argv[i]);
            double d = 0;
            if (!v || !ParseDouble(v, d) || d < 0 || d > kMaxGameSeconds)
                return fail("--seconds needs a time from 0 to 86400 seconds");
            cl.seconds = d;
        } else if (arg == "--frames") {
            const char* v = value("frames");
            double d = 0;
            // Counts are read as doubles and must be whole: "1e3" is accepted as 1000, "1.5" is
            // refused. Up to kMaxFrames a double holds whole numbers exactly, so the conversion
            // below loses nothing.
            if (!v || !ParseDouble(v, d) || d < 0 || d != std::floor(d) || d > kMaxFrames)
                return fail("--frames needs a whole number from 0 to 100000000");
            cl.frames = static_cast<long long>(d);
        } else if (arg == "--input" || arg == "--data-dir" || arg == "--state-out" ||
                   arg == "--levels" || arg == "--remote-config" || arg == "--audio-out") {
            const char* v = value(argv[i]);
            // An empty value is refused as well, because an empty string in these fields means
            // that the option was not given.
            if (!v || !*v)
                return fail(std::string(arg) + (arg == "--input" || arg == "--state-out" ||
                                                        arg == "--remote-config" ||
                                                        arg == "--audio-out"
                                                    ? " needs a file"
                                                    : " needs a folder"));
            // The last else stands for --levels. An option added to the condition above needs its
            // own branch here, or its value would end up in levelsDir.
            if (arg == "--input")
                cl.inputScript = v;
            else if (arg == "--data-dir")
                cl.dataDir = v;
            else if (arg == "--state-out")
                cl.stateOut = v;
            else if (arg == "--remote-config")
                cl.remoteConfigFile = v;
            else if (arg == "--audio-out")
                cl.audioOut = v;
            else
                cl.levelsDir = v;
        } else if (arg == "--start-level") {
            const char* v = value("start-level");
            double d = 0;
            // The range is tested on the double, before the conversion to int. Level numbers start
            // at 1, so 0 is refused here although --frames takes it.
            if (!v || !ParseDouble(v, d) || d < 1 || d != std::floor(d) ||
                d > GameConstants::maxLevelNumber)
                return fail("--start-level needs a level number from 1 to " +
                            std::to_string(GameConstants::maxLevelNumber));
            cl.startLevel = static_cast<int>(d);
        } else if (arg == "--screenshot") {
            const char* v = value("screenshot");
            if (!v) return fail("--screenshot needs a file");
            cl.screenshotPath = v;
        } else if (arg == "--at") {
            const char* v = value("at");
            double d = 0;
            if (!v || !ParseDouble(v, d) || d < 0 || d > kMaxGameSeconds)
                return fail("--at needs a time from 0 to 86400 seconds");
            cl.screenshotAt = d;
        } else if (arg == "--msaa" || arg == "--render-scale") {
            const char* v = value(argv[i]);
            double d = 0;
            // A missing value and an unreadable one are treated alike, and each option then gives
            // its own message.
            const bool ok = v && ParseDouble(v, d);
            if (arg == "--msaa") {
                // The whole-number test is needed because the conversion drops the fraction:
                // without it 2.5 would pass as 2 samples.
                if (!ok || d != std::floor(d) || !RenderQuality::ValidSamples(static_cast<int>(d)))
                    return fail("--msaa needs 0, 2, 4 or 8");
                cl.msaaSamples = static_cast<int>(d);
            } else {
                if (!ok || !RenderQuality::ValidScale(d))
                    return fail("--render-scale needs a number from 0.25 to 1");
                cl.renderScale = static_cast<float>(d);
            }
        } else {
            return fail("unknown option '" + std::string(arg) + "' (see --help)");
        }
    }
    // A window plays through the sound device, in real time.
    if (!cl.audioOut.empty() && !cl.headless) return fail("--audio-out needs --headless");
    if (cl.headless && !cl.screenshotPath.empty())
        return fail(
            "--screenshot needs a window and cannot be used with --headless (use "
            "SDL_VIDEODRIVER=offscreen for a run without a display)");
    return cl;
}

// Looks at --levels and --state-out only, each only if given, and stops at the first problem. A
// run that uses neither passes without touching the disk.
bool CommandLine::CheckPaths(std::string* error) const {
    namespace fs = std::filesystem;
    // With an error code the filesystem calls return false instead of throwing, so a path that
    // cannot be examined is reported like one that does not exist.
    std::error_code ec;
    if (!levelsDir.empty()) {
        if (!fs::is_directory(levelsDir, ec)) {
            if (error) *error = "--levels: '" + levelsDir + "' is not a folder";
            return false;
        }
        if (!fs::is_regular_file(fs::path(levelsDir) / "orders.json", ec)) {
            if (error) *error = "--levels: '" + levelsDir + "' holds no orders.json";
            return false;
        }
    }
    // Found out now rather than after a whole run whose state then has nowhere to go.
    if (!stateOut.empty()) {
        // A bare name such as "state.json" has an empty parent, meaning the current folder, and
        // skips the test; "out/state.json" needs the folder "out" to exist.
        const fs::path folder = fs::path(stateOut).parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            if (error) *error = "--state-out: there is no folder '" + folder.string() + "'";
            return false;
        }
        // The parent test alone would let the name of an existing folder through, and no file can
        // be written under that name.
        if (fs::is_directory(stateOut, ec)) {
            if (error) *error = "--state-out: '" + stateOut + "' is a folder";
            return false;
        }
    }
    return true;
}

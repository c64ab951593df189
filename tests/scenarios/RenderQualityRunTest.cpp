#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GameScene.h"

#if PARCELHOP_HAVE_SDL
#include "engine/backend/sdl/SdlBackend.h"
#endif

using testing_support::TempDir;

namespace {

struct WindowRun {
    int exitCode = -1;
    std::string log;
};

// One frame of the window game on SDL's offscreen driver, with `settings` as the data
// folder's settings.json (none when empty).
WindowRun RunWindow(const std::string& settings, const std::string& args) {
    TempDir dir;
    if (!settings.empty()) std::ofstream(dir.path() / "settings.json") << settings;
    const auto out = dir.path() / "out.txt";
    // Leak checks stay off for the windowed game under AddressSanitizer: Mesa leaks a few bytes
    // from a library it has unloaded by exit (the headless runs check the game's own).
    const std::string cmd =
        std::string(
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '") +
        PARCELHOP_WINDOW_BINARY + "' --data-dir '" + dir.path().string() + "' --screenshot '" +
        (dir.path() / "s.png").string() + "' " + args + " > '" + out.string() + "' 2>&1";
    WindowRun run;
    const int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    run.log = ss.str();
    return run;
}

}  // namespace

#if PARCELHOP_HAVE_SDL
TEST(RenderQuality, SoftwareRasterisersAreKnownByTheirRendererString) {
    for (const char* software : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe",
                                 "SwiftShader Device", "Software Rasterizer", "Mesa swrast"})
        EXPECT_TRUE(engine::SdlBackend::IsSoftwareRenderer(software)) << software;
    for (const char* gpu : {"Mali-G78", "Adreno (TM) 650", "AMD Radeon RX 6600 (radeonsi)",
                            "NVIDIA GeForce RTX 3060/PCIe/SSE2", ""})
        EXPECT_FALSE(engine::SdlBackend::IsSoftwareRenderer(gpu)) << gpu;
}

// The settings file and the command line, and what the window logs once at start (this
// machine renders with llvmpipe, so the default is no multisampling).
TEST(RenderQuality, TheSettingsFileAndCommandLineChooseAndTheChoiceIsLoggedOnce) {
    struct Case {
        const char* settings;
        const char* args;
        const char* logged;
    };
    const Case cases[] = {
        {"", "",
         "Render: no multisampling (the default on a software rasteriser), render scale 1.00"},
        {R"({"msaaSamples": 4, "renderScale": 0.5})", "",
         "Render: 4x multisampling (as set), render scale 0.50"},
        {R"({"msaaSamples": 4, "renderScale": 0.5})", "--msaa 0 --render-scale 0.75",
         "Render: no multisampling (as set), render scale 0.75"},
        {R"({"msaaSamples": 3, "renderScale": 7})", "",
         "Settings: msaaSamples must be 0, 2, 4 or 8; ignored"},
        {R"({"msaaSamples": 4294967300})", "",
         "Settings: msaaSamples must be 0, 2, 4 or 8; ignored"},
        {"[1, 2", "", "settings.json' is not a JSON object; ignored"},
    };
    for (const Case& c : cases) {
        const WindowRun run = RunWindow(c.settings, c.args);
        ASSERT_EQ(run.exitCode, 0) << run.log;
        EXPECT_NE(run.log.find(c.logged), std::string::npos) << c.settings << "\n" << run.log;
        const auto first = run.log.find("Render: ");
        EXPECT_EQ(run.log.find("Render: ", first + 1), std::string::npos) << run.log;
    }
}
#endif

TEST(RenderQuality, BadValuesOnTheCommandLineAreRefused) {
    for (const char* args : {"--msaa 3", "--msaa -4", "--msaa x", "--render-scale 0.1",
                             "--render-scale 2", "--render-scale nan", "--msaa"}) {
        const WindowRun run = RunWindow("", args);
        EXPECT_EQ(run.exitCode, 2) << args << "\n" << run.log;
    }
}

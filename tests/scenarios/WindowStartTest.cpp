#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using testing_support::HeadlessRun;
using testing_support::TempDir;

namespace {

struct WindowRun {
    int exitCode = -1;
    std::string log;
};

// Starts the windowed game as on a machine without a display server. Under AddressSanitizer
// leak checks stay off for it: Mesa's software driver leaks a few bytes from a library it has
// unloaded by exit, which no suppression can name (the headless runs check the game's own).
WindowRun RunWithoutDisplay(const std::filesystem::path& dir, const std::string& args) {
    const auto out = dir / "out.txt";
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u "
        "XDG_RUNTIME_DIR SDL_AUDIODRIVER=alsa ASAN_OPTIONS=detect_leaks=0 timeout 60 "
        "'" PARCELHOP_WINDOW_BINARY "' --data-dir '" +
        dir.string() + "' " + args + " > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, HeadlessRun::Slurp(out)};
}

}  // namespace

TEST(WindowStart, WithoutADisplayAnOpenEndedRunStopsAtOnceAndSaysWhy) {
    TempDir dir;
    const WindowRun run = RunWithoutDisplay(dir.path(), "");
    EXPECT_EQ(run.exitCode, 1) << run.log;  // 124 would be the timeout: running invisibly
    EXPECT_NE(run.log.find("there is no display"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("--headless"), std::string::npos) << run.log;
}

TEST(WindowStart, ARunThatEndsByItselfGoesOffscreenWithoutThePlatformsNoise) {
    TempDir dir;
    const WindowRun run = RunWithoutDisplay(dir.path(), "--frames 3");
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("SDL: offscreen"), std::string::npos) << run.log;
    for (const char* noise : {"ALSA lib", "XDG_RUNTIME_DIR"})
        EXPECT_EQ(run.log.find(noise), std::string::npos) << noise << "\n" << run.log;
}

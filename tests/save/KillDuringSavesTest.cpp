#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "save/nrbf/SavedGameReader.h"
#include "support/GameScene.h"

namespace fs = std::filesystem;

namespace {

struct Killed {
    long lastDurable = -1;  // the last number the hammer saw on the disk, -1 for none
};

// Starts the hammer, lets it save for `delay` (counted from its first finished save when
// `afterFirstSave`, so that a slow machine still kills it among its saves), then kills it
// without warning.
Killed HammerAndKill(const fs::path& dir, long first, std::chrono::microseconds delay,
                     bool afterFirstSave) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const std::string dirText = dir.string();
    const std::string firstText = std::to_string(first);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(PARCELHOP_SAVE_HAMMER, PARCELHOP_SAVE_HAMMER, dirText.c_str(), firstText.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    if (afterFirstSave) {
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 20000) == 1) {
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n > 0) text.append(buf, static_cast<std::size_t>(n));
        }
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    Killed k;
    // The last whole line: a number cut by the kill was never fully reported.
    const auto end = text.rfind('\n');
    if (end != std::string::npos) {
        const auto start = text.rfind('\n', end - 1);
        k.lastDurable = std::stol(text.substr(start == std::string::npos ? 0 : start + 1));
    }
    return k;
}

}  // namespace

TEST(KillDuringSaves, TheSaveIsAlwaysReadableAndNeverOlderThanTheOneBeforeTheLast) {
    testing_support::TempDir dir;
    const fs::path save = dir.path() / "Parcelhop.save";
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    long onDisk = -1;  // the number in the save after the previous kill
    int killedMidWrite = 0, durableSeen = 0;
    constexpr int kKills = 150;
    for (int kill = 0; kill < kKills; ++kill) {
        const long first = onDisk + 1;
        // One kill in five may also come while the process starts or makes its first save.
        const Killed k = HammerAndKill(dir.path(), first,
                                       std::chrono::microseconds(delayUs(random)), kill % 5 != 0);
        if (k.lastDurable >= 0) ++durableSeen;
        if (fs::exists(dir.path() / "Parcelhop.save.tmp")) ++killedMidWrite;
        if (!fs::exists(save)) {
            // Killed before its first save ever landed.
            ASSERT_EQ(onDisk, -1) << "kill " << kill << ": the save is gone";
            ASSERT_EQ(k.lastDurable, -1) << "kill " << kill;
            continue;
        }
        std::ifstream in(save, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto read = nrbf::ReadSavedGame(bytes);
        ASSERT_TRUE(read) << "kill " << kill << ": " << read.error;
        const long coins = read.record->playerCoins;
        // At least the last save reported done (or the one from before this run), at most the
        // one in hand when the kill came.
        const long newestDone = std::max(k.lastDurable, onDisk);
        ASSERT_GE(coins, newestDone) << "kill " << kill;
        ASSERT_LE(coins, std::max(k.lastDurable, first - 1) + 1) << "kill " << kill;
        onDisk = coins;
    }
    std::printf(
        "%d kills, %d after a finished save, %d in the middle of a write; the save "
        "reached %ld\n",
        kKills, durableSeen, killedMidWrite, onDisk);
}

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "GameRun.h"

// Board states kept alive as forked copies of the running game, so that a search goes on from
// a state without playing again the swipes that led to it. Each state is a process waiting for
// orders on a named pipe of its own; it branches by forking, and every branch plays one swipe
// and reports what it finds on a pipe shared by all.

namespace levels {

class StateProcesses {
  public:
    /// Nothing runs until Start. `scratch` holds the named pipes.
    StateProcesses(std::filesystem::path levelsDir, std::filesystem::path dataDir,
                   std::int32_t level, std::filesystem::path scratch);
    /// Ends every state process and waits for all of them.
    ~StateProcesses();
    StateProcesses(const StateProcesses&) = delete;
    StateProcesses& operator=(const StateProcesses&) = delete;

    /// Starts the game as state 0 and reports it once the level is ready to play.
    std::optional<RunOutcome> Start();
    /// Branches state `from`: for each (id, swipe) a copy of it plays the swipe and becomes
    /// state id. Returns the ids asked for; their outcomes come with Collect, so that several
    /// states can branch at once.
    std::vector<int> Branch(int from, const std::vector<std::pair<int, Swipe>>& branches);
    /// Waits for the outcomes of these branches; a branch that died has none.
    std::map<int, RunOutcome> Collect(const std::vector<int>& ids);
    /// Ends a state that is no longer needed.
    void Quit(int id);

  private:
    [[noreturn]] void Serve(LiveGame& game, int id, const RunOutcome& outcome);
    std::optional<std::pair<int, RunOutcome>> ReadResult();
    bool Send(int id, const std::string& line);

    std::filesystem::path levelsDir_, dataDir_;
    std::int32_t level_;
    std::filesystem::path scratch_;
    int results_[2] = {-1, -1};
    std::FILE* resultStream_ = nullptr;
    std::map<int, int> orders_;  // state id -> write end of its named pipe
    std::vector<pid_t> started_;
};

}  // namespace levels

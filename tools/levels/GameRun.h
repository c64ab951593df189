#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// The real game, headless and from a fresh start, driven by scripted swipes:
// the same scene, backend and input script as `parcelhop --headless --input`.

namespace engine {
class HeadlessBackend;
class Scene;
}  // namespace engine

namespace levels {

enum class Direction { up, right, down, left };
const char* DirectionName(Direction d);
glm::vec3 DirectionVector(Direction d);

struct Swipe {
    Direction direction;
    double time;  // game seconds since start
};

/// The input script text for the swipes, `TIME swipe DIRECTION` a line.
std::string ScriptText(const std::vector<Swipe>& swipes, const std::string& header);

/// What the board looks like once the courier stands still after the last swipe.
struct RunOutcome {
    enum class Status {
        standing,  // under the player's control again
        ended,     // the level ended (the courier dances)
        stuck      // neither within the time allowed: he never regains control
    };
    Status status = Status::stuck;
    /// Game time at which he was found standing (or the level ended).
    double time = 0.0;
    /// Everything that decides what a swipe can do from here, apart from the packages.
    std::string boardKey;
    /// Bit i: package i (in level order) is picked up.
    std::uint64_t packagesPicked = 0;
    /// The names of the packages picked up (carried, or thrown into a house).
    std::vector<std::string> pickedNames;
    std::int32_t packagesDelivered = 0;
    /// Directions in which a swipe would move him (a tile ahead, or a ride to start).
    std::vector<Direction> moves;
};

/// Facts about the loaded level that its rules need.
struct LevelFacts {
    bool loaded = false;
    std::vector<std::string> packageNames;
    std::vector<glm::vec3> packagePositions;
    int houses = 0;
    int sections = 0;
    /// One line per coaster piece that ends where no tile of the next section (or the street)
    /// adjoins.
    std::vector<std::string> misalignedCoasters;
};

/// The game kept running between swipes, for searches that branch from a live board.
class LiveGame {
  public:
    LiveGame(const std::filesystem::path& levelsDir, const std::filesystem::path& dataDir,
             std::int32_t level);
    ~LiveGame();
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;

    /// Replaces the input still to come with these swipes (all later than the game time now).
    void Script(const std::vector<Swipe>& swipes);
    /// Replaces the input still to come with script lines (`TIME ACTION ARGS`).
    bool ScriptLines(const std::string& text);
    /// Runs frames until `done` holds or `maxSeconds` of game time pass; false on the timeout.
    bool RunUntil(const std::function<bool(const engine::Scene&)>& done, double maxSeconds);
    double Now() const;
    const engine::Scene& scene() const { return *scene_; }
    /// Runs until the courier stands still (no earlier than `notBefore`), the level ends, or
    /// `maxSecondsAfter` pass.
    RunOutcome RunUntilStanding(double notBefore, double maxSecondsAfter = 40.0);

  private:
    std::unique_ptr<engine::HeadlessBackend> backend_;
    std::unique_ptr<engine::Scene> scene_;
};

class GameRun {
  public:
    /// levelsDir holds orders.json naming the level in slot `level`; dataDir is the run's data
    /// folder (save file).
    GameRun(std::filesystem::path levelsDir, std::filesystem::path dataDir, std::int32_t level);

    /// Loads the level and reads what the rules need.
    LevelFacts Inspect() const;

  private:
    std::filesystem::path levelsDir_;
    std::filesystem::path dataDir_;
    std::int32_t level_;
};

}  // namespace levels

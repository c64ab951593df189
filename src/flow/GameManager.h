#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "common/TilePositionIndex.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

class AnalyticsManager;
class GameMenuManager;
class HelperMethods;
class PlayerController;

/// The spine of the game: starts it, loads levels behind the loading screen, keeps the
/// per-section tile lists and moves on to the next level.
class GameManager : public engine::Component {
  public:
    using TileList = std::vector<engine::Handle<engine::Node>>;

    /// The level being played, from 1.
    std::int32_t levelNumber = 1;
    /// Applied to the engine every frame.
    float timeScale = 1.0f;
    /// Per section, in order: its walkable tiles, then every coaster bridge tile of the level.
    std::vector<TileList> walkableTiles;
    /// Per section with a terrain decorator: its terrain tiles.
    std::vector<TileList> terrainTiles;
    /// The two lists by position, for the tiles' neighbour scans.
    TilePositionIndex walkableTileIndex;
    TilePositionIndex terrainTileIndex;
    /// The section the courier is in.
    std::int32_t activeSection = 0;
    /// Starts here instead of at the saved level (tests and authoring); the save is untouched.
    std::optional<std::int32_t> startLevelOverride;

    void Start() override;
    void Update() override;

    /// Moves on to the next level (true) or restarts this one (false) behind the loading screen.
    /// One change at a time: a request while a level is being changed or loaded is ignored.
    void GoToNextLevel(bool incrementLevel);
    /// From a change's request (or the first load) until its loading screen starts to lift.
    bool levelChangeRunning() const { return levelChangeRunning_; }

    /// The render size for a screen, lowered to 1280 x 720's pixel count on larger screens,
    /// and the factor applied to each side (1 when kept).
    struct Resolution {
        int width = 0;
        int height = 0;
        float pixelScale = 1.0f;
        bool lowered = false;
    };
    static Resolution LoweredResolution(int width, int height);

    /// The tile lists of the level just built (and its terrain decoration), and their
    /// clearing before the next; the level load calls these, and so do the benchmarks.
    void ClearLevelLists();
    void BuildTileLists();

  private:
    engine::Routine SetScreenResolution();
    engine::Routine StartLoadWithDelay(std::int32_t levelToLoad);
    void LoadLevel(std::int32_t levelNum);
    engine::Routine LoadLevelCoroutine(std::int32_t levelNum);
    bool LevelExists(std::int32_t levelNum) const;
    engine::Routine GoToNextLevelCoroutine(bool incrementLevel);
    HelperMethods* helpers() const;
    GameMenuManager* menus() const;
    AnalyticsManager* analytics() const;
    PlayerController* player() const;
    static bool RemoteConfigFetched();
    bool levelChangeRunning_ = false;
};

/*
 * Drives a session from startup through one level after another. Start reads the save, picks a
 * level and hands it to a routine that waits a bounded time for the remote configuration.
 * LoadLevel then resets the menus, the player and the camera, and starts the routine that loads
 * the level, lets a few frames pass and builds the tile lists. Later changes enter through
 * GoToNextLevel, which raises the loading screen first and then joins the same LoadLevel path.
 * levelChangeRunning_ covers both routes, from before their first wait until LoadLevelCoroutine
 * ends.
 */
#include "flow/GameManager.h"

#include <string>

#include "analytics/AnalyticsManager.h"
#include "analytics/FirebaseRemoteConfigManager.h"
#include "camera/CameraManager.h"
#include "common/GameConstants.h"
#include "common/TransformExtensions.h"
#include "common/VolatileGameValues.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameTimings.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/math/Rounding.h"
#include "engine/platform/Application.h"
#include "flow/HelperMethods.h"
#include "level/LevelSaveLoad.h"
#include "menus/GameMenuManager.h"
#include "menus/GameTopBannerManager.h"
#include "menus/LoadingScreenManager.h"
#include "player/PlayerController.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"
#include "terrain/TerrainCreator.h"

namespace {

constexpr int kTargetFrameRate = 60;
constexpr long long kMaxPixels = 1280 * 720;
constexpr float kRemoteConfigWaitSeconds = 2.0f;
constexpr int kLoadFrames = 3;
// Counted from the start of LoadLevelCoroutine, so the frames spent on kLoadFrames are part of it,
// not added to it.
constexpr float kMinLoadSeconds = 2.0f;
constexpr float kLevelCamZOffset = -14.0f;

GameManager::TileList Handles(const std::vector<engine::Node*>& nodes) {
    return GameManager::TileList(nodes.begin(), nodes.end());
}

// The current level: the first child of the level container whose name begins with "Level".
engine::Node* TopLevelContainer(const engine::Node* container) {
    if (!container) return nullptr;
    for (const auto& child : container->children()) {
        if (child->name().starts_with("Level")) return child.get();
    }
    return nullptr;
}

}  // namespace

// Everything this component drives is looked up afresh each time: a routine that has waited
// must not hold on to what it found before the wait.
HelperMethods* GameManager::helpers() const {
    return GetComponent<HelperMethods>();
}

// Null when the HelperMethods component is absent as well as when its lookup finds nothing;
// callers treat both as a step to skip.
GameMenuManager* GameManager::menus() const {
    HelperMethods* h = helpers();
    return h ? h->GetGameMenuManager() : nullptr;
}

AnalyticsManager* GameManager::analytics() const {
    HelperMethods* h = helpers();
    return h ? h->GetAnalyticsManager() : nullptr;
}

PlayerController* GameManager::player() const {
    HelperMethods* h = helpers();
    engine::Node* p = h ? h->GetPlayerXform() : nullptr;
    return p ? p->GetComponent<PlayerController>() : nullptr;
}

// A missing manager counts as not fetched, so without one the wait in StartLoadWithDelay uses up
// its whole budget.
bool GameManager::RemoteConfigFetched() {
    const auto* remote = FirebaseRemoteConfigManager::instance;
    return remote && remote->remoteConfigFetched;
}

void GameManager::Start() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    StartRoutine(SetScreenResolution());
    // A run at a chosen level (tests, authoring) plays without touching the player's save.
    LoadSaveGame::readOnly = startLevelOverride.has_value();
    const std::string answer = LoadSaveGame::LoadGame();
    engine::Debug::Log("Saved game: " + answer);
    if (answer == "NewInstall") {
        if (AnalyticsManager* a = analytics()) a->NewInstallEvent();
    }
    VolatileGameValues::playerDataLoaded = true;
    // Without a GameValues instance play starts at level 1. The override replaces either value and
    // may be below 1 to choose the level that stands in the scene.
    levelNumber = GameValues::instance ? GameValues::instance->savedLevelNumber : 1;
    if (startLevelOverride) levelNumber = *startLevelOverride;
    // Read while the loading screen waits for the remote configuration.
    if (LevelSaveLoad* loader = helpers() ? helpers()->GetLevelSaveLoad() : nullptr)
        loader->ReadAhead(levelNumber);
    StartRoutine(StartLoadWithDelay(levelNumber));
}

void GameManager::Update() {
    // Copied on each Update, so a scale set directly on the engine's Time lasts only until the
    // next one; change timeScale instead.
    engine::Time::SetTimeScale(timeScale);
}

GameManager::Resolution GameManager::LoweredResolution(int width, int height) {
    // Widened before multiplying, so that two large sides cannot overflow an int.
    const long long pixels = static_cast<long long>(width) * height;
    // The limit itself is still kept: 1280 x 720 gives 921,600 pixels, which is not above
    // kMaxPixels.
    if (pixels <= kMaxPixels) return {width, height, 1.0f, false};
    // The ratio of the pixel counts, applied to each side.
    const float scale = static_cast<float>(kMaxPixels) / static_cast<float>(pixels);
    return {engine::math::RoundToInt(static_cast<float>(width) * scale),
            engine::math::RoundToInt(static_cast<float>(height) * scale), scale, true};
}

engine::Routine GameManager::SetScreenResolution() {
    co_await engine::NextFrame{};
    const Resolution r = LoweredResolution(engine::Screen::width(), engine::Screen::height());
    // Leaving here keeps pixelScale and the screen mode as they are on a screen that already fits.
    if (!r.lowered) co_return;
    VolatileGameValues::pixelScale = r.pixelScale;
    engine::Screen::SetResolution(r.width, r.height, true);
}

engine::Routine GameManager::StartLoadWithDelay(std::int32_t levelToLoad) {
    // Raised here too because the first load does not pass through GoToNextLevel, yet a request
    // made during it has to be ignored.
    levelChangeRunning_ = true;
    float budget = kRemoteConfigWaitSeconds;
    // Ends at the fetch or when the budget drops below zero, whichever comes first. With frames of
    // 0.5 s the budget runs 1.5, 1.0, 0.5, 0.0, -0.5: zero still passes the test, so five frames
    // are waited.
    while (!RemoteConfigFetched() && budget >= 0.0f) {
        budget -= engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    engine::Debug::Log(RemoteConfigFetched() ? "Remote Config: start level loading with fetch"
                                             : "Remote Config: start level loading without fetch");
    LoadLevel(levelToLoad);
}

// Here the first load and later changes meet. The resets happen at once, the loading itself is
// left to LoadLevelCoroutine, and a collaborator that is not found is skipped without stopping the
// load.
void GameManager::LoadLevel(std::int32_t levelNum) {
    // A section index belongs to the level being left, so it returns to the first section before
    // the new lists exist.
    activeSection = 0;
    if (GameMenuManager* m = menus()) {
        m->ShowStartLevel();
        m->ShowEndLevel(false, 0);
    }
    if (PlayerController* p = player()) p->ResetPlayer();
    if (CameraManager* camera = helpers() ? helpers()->GetMainCamera() : nullptr) {
        camera->SetCamZOffset(kLevelCamZOffset, -1.0f);
        camera->camOffset.x = 0.0f;
    }
    // Past the last level there is nothing to start, so nothing to report.
    if (AnalyticsManager* a = analytics(); a && LevelExists(levelNum)) a->LevelStarted(levelNum, 1);
    StartRoutine(LoadLevelCoroutine(levelNum));
}

// When the level cannot be loaded, the lists stay empty and the rate message is shown, but the
// loading screen is still lifted and the flag still cleared, so later requests are accepted.
engine::Routine GameManager::LoadLevelCoroutine(std::int32_t levelNum) {
    float loadTimer = 0.0f;
    bool levelAvailable = levelNum < 1;  // below 1: the level that stands in the scene
    if (!levelAvailable) {
        LevelSaveLoad* loader = helpers() ? helpers()->GetLevelSaveLoad() : nullptr;
        levelAvailable = loader && loader->LoadLevel(levelNum);
    }
    // Emptied before the first wait, so nothing that runs during the coming frames finds tiles of
    // the replaced level in the lists.
    ClearLevelLists();
    // The loader removes the old level in this frame and builds the new one in the next.
    for (int i = 0; i < kLoadFrames; ++i) {
        loadTimer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (levelAvailable) {
        BuildTileLists();
    } else if (GameMenuManager* m = menus()) {
        m->ShowMessageMenu(MessageMenuMessage::Rate);
    }
    // Tops the time up to the minimum: if the frames above took 0.05 s, about 1.95 s are still
    // waited.
    while (loadTimer < kMinLoadSeconds) {
        loadTimer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (GameMenuManager* m = menus()) m->ShowLoadingScreen(false);
    // Cleared last, because from here on GoToNextLevel accepts a new request.
    levelChangeRunning_ = false;
}

bool GameManager::LevelExists(std::int32_t levelNum) const {
    if (levelNum < 1) return true;  // the level that stands in the scene
    LevelSaveLoad* loader = helpers() ? helpers()->GetLevelSaveLoad() : nullptr;
    // Without a loader no numbered level exists, in step with LoadLevelCoroutine, which could not
    // load one either.
    return loader && loader->HasLevel(levelNum);
}

void GameManager::ClearLevelLists() {
    walkableTiles.clear();
    terrainTiles.clear();
}

// Appends to the lists, so ClearLevelLists has to run first or the sections would be listed twice.
// walkableTiles gets an entry for each child of the level, terrainTiles only for those with a
// TerrainCreator: if section 1 of 0, 1 and 2 has none, terrainTiles[1] belongs to section 2.
void GameManager::BuildTileLists() {
    engine::FrameTimingScope timing("tile lists");
    engine::Node* level = TopLevelContainer(helpers() ? helpers()->GetLevelContainer() : nullptr);
    if (!level) {
        engine::Debug::Log("GameManager: the level has no top-level container named \"Level...\"");
        return;
    }
    // Gathered before the sections because each section's list ends with all of them: 40 tiles of
    // its own and 6 bridge tiles in the level make 46 entries.
    TileList bridgeTiles;
    for (engine::Node* bridge : TransformExtensions::FindObjectsWithTag(level, "CoasterBridge")) {
        for (engine::Node* tile : TransformExtensions::FindObjectsWithTag(bridge, "WalkableCube"))
            bridgeTiles.emplace_back(tile);
    }
    std::int32_t k = 0;
    for (const auto& child : level->children()) {
        engine::Node* section = child.get();
        TileList walkable =
            Handles(TransformExtensions::FindObjectsWithTag(section, "WalkableCube"));
        walkable.insert(walkable.end(), bridgeTiles.begin(), bridgeTiles.end());
        walkableTiles.push_back(std::move(walkable));
        if (auto* terrain = section->GetComponent<TerrainCreator>()) {
            TileList tiles =
                Handles(TransformExtensions::FindObjectsWithTag(section, "TerrainTile"));
            // Copied, not moved, because the same list goes into terrainTiles just below.
            terrain->terrainTilesInThisSection = tiles;
            // k counts sections without terrain too, so this number is an index into walkableTiles
            // and not into terrainTiles.
            terrain->sectionNum = k;
            terrainTiles.push_back(std::move(tiles));
            // An existing container is kept, so building the lists again for the same level adds
            // no second one.
            if (!section->FindChild("TerrainContainer")) {
                // Made at the world origin, then put under the section keeping that placement.
                scene()->CreateNode("TerrainContainer")->SetParent(section, true);
            }
            // Takes no arguments, so the tiles, the section number and the container are put in
            // place before it is called.
            terrain->LoadLevelTerrain();
        }
        ++k;
    }
}

void GameManager::GoToNextLevel(bool incrementLevel) {
    // Two presses of a button a frame apart would otherwise build the level twice or skip one.
    if (levelChangeRunning_) {
        engine::Debug::Log("GameManager: a level change is already running; request ignored");
        return;
    }
    // Set here and not in the routine, so a second request is refused even if the routine has not
    // run its first line yet.
    levelChangeRunning_ = true;
    StartRoutine(GoToNextLevelCoroutine(incrementLevel));
}

engine::Routine GameManager::GoToNextLevelCoroutine(bool incrementLevel) {
    // The number stops at maxLevelNumber; from there the same level is loaded again, as it is for
    // a restart.
    if (incrementLevel && levelNumber < GameConstants::maxLevelNumber) {
        ++levelNumber;
        GameValues* values = GameValues::instance;
        if (values) {
            // The saved level only climbs: moving on from level 3 to 4 with 8 in the save leaves
            // the 8.
            if (values->savedLevelNumber < levelNumber) values->savedLevelNumber = levelNumber;
            // Saved even when the progress stays: the coins just earned must reach the file.
            LoadSaveGame::SaveGameData(*values);
        }
    }
    GameMenuManager* m = menus();
    engine::Handle<LoadingScreenManager> loading = m ? m->ShowLoadingScreen(true) : nullptr;
    if (engine::Node* banner = m ? m->gameTopBanner.get() : nullptr) {
        if (auto* b = banner->GetComponent<GameTopBannerManager>())
            b->EnableTopBannerObjects(true, true, false, false);
    }
    // The transition is first looked at one frame after the screen was asked for, and LoadLevel
    // waits for its end, so the old level stays in place until then.
    co_await engine::NextFrame{};
    // The handle is tested on each pass: with no loading screen, or one that goes away meanwhile,
    // the wait ends and the level loads anyway.
    while (loading && loading->activeTransition)
        co_await engine::NextFrame{};
    LoadLevel(levelNumber);
}

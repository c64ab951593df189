#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/FirebaseRemoteConfigManager.h"
#include "common/TransformExtensions.h"
#include "content/PrefabRegistry.h"
#include "content/ShippedAssets.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "flow/GameManager.h"
#include "flow/HelperMethods.h"
#include "level/LevelAssetFile.h"
#include "level/LevelSaveLoad.h"
#include "level/LoadPrefabs.h"
#include "objects/WalkablePathController.h"

namespace {

LevelObjectInfo Record(LevelObjectType type, std::int32_t parent, std::string name, glm::vec3 p,
                       const char* tag = "Untagged") {
    LevelObjectInfo r;
    r.levelObjectType = type;
    r.parentReferenceID = parent;
    r.name = std::move(name);
    r.position = p;
    r.tagName = tag;
    return r;
}

// A board of three sections: per section 60 walk tiles, 25 grass tiles, 4 switches wired to
// tiles, 3 gates, 2 paint cans, 4 packages and a coaster piece with its track; then the end
// piece.
GameLevel GeneratedLevel() {
    GameLevel level;
    auto& list = level.levelObjectList;
    auto add = [&](LevelObjectInfo r) {
        list.push_back(std::move(r));
        return static_cast<std::int32_t>(list.size());
    };
    const std::int32_t top = add(Record(LevelObjectType::topLevelContainer, 0, "Level99", {}));
    for (int s = 0; s < 3; ++s) {
        const float z0 = 20.0f * float(s);
        LevelObjectInfo section =
            Record(LevelObjectType::section, top, "Section" + std::to_string(s), {0, 0, z0});
        section.terrainSeed = std::vector<std::int32_t>{s, s + 1, s + 2};
        const std::int32_t sec = add(section);
        std::vector<std::int32_t> tiles;
        for (int i = 0; i < 60; ++i)
            tiles.push_back(add(Record(LevelObjectType::walkTile, sec, "WalkTile",
                                       {float(i % 6), 0, z0 + float(i / 6)}, "WalkableCube")));
        for (int i = 0; i < 25; ++i)
            add(Record(LevelObjectType::grassTile, sec, "GrassTile",
                       {-1.0f - float(i % 3), 0, z0 + float(i / 3)}, "TerrainTile"));
        for (int i = 0; i < 4; ++i) {
            LevelObjectInfo sw =
                Record(LevelObjectType::interactiveSwitch, sec, "Switch", {1, 0, z0 + float(i)});
            sw.switchMoveReferences = {tiles[static_cast<std::size_t>(i)], 0, tiles[10], 0};
            sw.switchRotReferences = {0, tiles[20], 0, 0};
            sw.object1rotAngles = {0, 90};
            add(sw);
        }
        for (int i = 0; i < 3; ++i)
            add(Record(LevelObjectType::gate, sec, "Gate", {2, 0, z0 + float(i)}));
        for (int i = 0; i < 2; ++i)
            add(Record(LevelObjectType::paintCan, sec, "PaintCan", {3, 0, z0 + float(i)}));
        for (int i = 0; i < 4; ++i)
            add(Record(LevelObjectType::package, sec, "Package", {4, 0, z0 + float(i)}));
        add(Record(LevelObjectType::coasterPath, sec, "CoasterPath", {0, 0, z0 + 10},
                   "CoasterBridge"));
    }
    const std::int32_t end = add(Record(LevelObjectType::endLevel, top, "EndLevel", {0, 0, 60}));
    add(Record(LevelObjectType::walkTile, end, "StreetTile", {0, 0, 60}, "WalkableCube"));
    return level;
}

// A square board of one section, two thirds path and one third grass, with as many records
// as asked for: the size at which a level load must still fit in a couple of frames.
GameLevel SquareBoard(int records) {
    GameLevel level;
    auto& list = level.levelObjectList;
    auto add = [&](LevelObjectInfo r) {
        list.push_back(std::move(r));
        return static_cast<std::int32_t>(list.size());
    };
    const std::int32_t top = add(Record(LevelObjectType::topLevelContainer, 0, "Level98", {}));
    LevelObjectInfo section = Record(LevelObjectType::section, top, "Section0", {});
    section.terrainSeed = std::vector<std::int32_t>{1, 2, 3};
    const std::int32_t sec = add(section);
    int side = 1;
    while (side * side < records)
        ++side;
    for (int i = 0; static_cast<int>(list.size()) < records - 2; ++i) {
        const int x = i % side, z = i / side;
        if (x < side * 2 / 3)
            add(Record(LevelObjectType::walkTile, sec, "WalkTile", {float(x), 0, float(z)},
                       "WalkableCube"));
        else
            add(Record(LevelObjectType::grassTile, sec, "GrassTile", {float(x), 0, float(z)},
                       "TerrainTile"));
    }
    const glm::vec3 street(0, 0, float(side + 5));
    const std::int32_t end = add(Record(LevelObjectType::endLevel, top, "EndLevel", street));
    add(Record(LevelObjectType::walkTile, end, "StreetTile", street, "WalkableCube"));
    return level;
}

// The game's own level build without the rest of the game: the loader, the prefabs, the
// courier and a game manager for the tile lists (disabled, so it loads nothing itself).
struct LoaderScene {
    engine::Scene scene;
    LevelSaveLoad* loader;
    GameManager* game;
    engine::Node* level;

    LoaderScene() {
        const auto prefabs = content::PrefabRegistry::Standard();
        engine::Node* scripts = scene.CreateNode("RuntimeScripts");
        scripts->AddComponent<HelperMethods>();
        game = scripts->AddComponent<GameManager>();
        game->SetEnabled(false);
        engine::Node* saveLoad = scene.CreateNode("SaveLoadLevels");
        loader = saveLoad->AddComponent<LevelSaveLoad>();
        prefabs.AssignTo(*saveLoad->AddComponent<LoadPrefabs>());
        level = scene.CreateNode("Level");
        prefabs.Get("player")->Instantiate(scene, level);
        scene.CreateNode("GameValues")->AddComponent<FirebaseRemoteConfigManager>();
        scene.RunFrame(1.0f / 60);
    }
};

// Whether some path tile has hidden a wall: every level here has path tiles side by side.
bool WallsScanned(engine::Node* level) {
    for (engine::Node* tile : TransformExtensions::FindObjectsWithTag(level, "WalkableCube")) {
        auto* walls = tile->GetComponent<WalkablePathController>();
        if (walls && !walls->wallShown[0] + !walls->wallShown[1] + !walls->wallShown[2] > 0)
            return true;
    }
    return false;
}

// One level load as the game does it: every record from its template, placed, set up and
// wired; the tile lists and the terrain decoration; then the frames until every tile has
// hidden the walls its neighbours join (the wall scan).
void BuildAndTearDown(benchmark::State& state, const GameLevel& gameLevel) {
    LoaderScene s;
    for (auto _ : state) {
        s.loader->BuildLevelObjects(gameLevel);
        s.game->BuildTileLists();
        for (int i = 0; i <= WalkablePathController::kScanDelayFrames; ++i)
            s.scene.RunFrame(1.0f / 60);
        state.PauseTiming();
        if (!WallsScanned(s.level)) {
            state.SkipWithError("the wall scan did not run within the timed frames");
            break;
        }
        s.game->ClearLevelLists();
        for (const auto& c : s.level->children())
            if (c->name().starts_with("Level")) s.scene.Destroy(c.get());
        s.scene.RunFrame(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(gameLevel.levelObjectList.size());
}

// Every level file that the shipped orders name, or nothing (with a line on stderr) when
// the orders or any file they name cannot be read: a benchmark of a level that is not there
// must fail, not measure nothing.
std::optional<std::vector<std::pair<std::string, GameLevel>>> ShippedLevels() {
    const std::filesystem::path dir = content::ShippedAssets::LevelsDir();
    std::ifstream in(dir / "orders.json");
    const nlohmann::json orders = nlohmann::json::parse(in, nullptr, false);
    if (dir.empty() || !orders.is_object()) {
        std::fprintf(stderr, "LevelBuildBench: no readable orders.json in '%s'\n", dir.c_str());
        return std::nullopt;
    }
    std::set<std::string> names;
    for (const char* key : {"loadGameLevels0", "loadGameLevels1"})
        if (orders.contains(key) && orders[key].is_array())
            for (const auto& slot : orders[key])
                if (slot.is_string()) names.insert(slot.get<std::string>());
    std::vector<std::pair<std::string, GameLevel>> levels;
    for (const std::string& name : names) {
        auto level = LevelAssetFile::Read(dir / name);
        if (!level) {
            std::fprintf(stderr, "LevelBuildBench: the shipped level '%s' does not load\n",
                         (dir / name).c_str());
            return std::nullopt;
        }
        levels.emplace_back(name, std::move(*level));
    }
    if (levels.empty()) {
        std::fprintf(stderr, "LevelBuildBench: the shipped orders name no level\n");
        return std::nullopt;
    }
    return levels;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetStream(nullptr);
    static const auto levels = ShippedLevels();
    if (!levels) return 1;
    for (const auto& [name, level] : *levels) {
        benchmark::RegisterBenchmark(
            ("BM_BuildShippedLevel/" + name).c_str(),
            [&level = level](benchmark::State& st) { BuildAndTearDown(st, level); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    static const GameLevel generated = GeneratedLevel();
    benchmark::RegisterBenchmark("BM_BuildGeneratedLevel",
                                 [](benchmark::State& st) { BuildAndTearDown(st, generated); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    static const GameLevel board3003 = SquareBoard(3003);
    benchmark::RegisterBenchmark("BM_BuildSquareBoard/3003",
                                 [](benchmark::State& st) { BuildAndTearDown(st, board3003); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

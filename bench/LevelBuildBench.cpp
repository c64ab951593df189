#include <benchmark/benchmark.h>

#include <string>

#include "analytics/FirebaseRemoteConfigManager.h"
#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "flow/HelperMethods.h"
#include "level/LevelAssetFile.h"
#include "level/LevelSaveLoad.h"
#include "level/LoadPrefabs.h"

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

struct LoaderScene {
    engine::Scene scene;
    LevelSaveLoad* loader;
    engine::Node* level;

    LoaderScene() {
        const auto prefabs = content::PrefabRegistry::Standard();
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        engine::Node* saveLoad = scene.CreateNode("SaveLoadLevels");
        loader = saveLoad->AddComponent<LevelSaveLoad>();
        prefabs.AssignTo(*saveLoad->AddComponent<LoadPrefabs>());
        level = scene.CreateNode("Level");
        prefabs.Get("player")->Instantiate(scene, level);
        scene.CreateNode("GameValues")->AddComponent<FirebaseRemoteConfigManager>();
        scene.RunFrame(1.0f / 60);
    }
};

void BuildAndTearDown(benchmark::State& state, const GameLevel& gameLevel) {
    LoaderScene s;
    for (auto _ : state) {
        s.loader->BuildLevelObjects(gameLevel);
        state.PauseTiming();
        for (const auto& c : s.level->children())
            if (c->name().starts_with("Level")) s.scene.Destroy(c.get());
        s.scene.RunFrame(1.0f / 60);  // start steps of the new nodes, then their removal
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(gameLevel.levelObjectList.size());
}

// The build step of a level load: every record from its template, placed, set up and wired.
void BM_BuildGeneratedLevel(benchmark::State& state) {
    BuildAndTearDown(state, GeneratedLevel());
}
BENCHMARK(BM_BuildGeneratedLevel)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BuildShippedLevel1(benchmark::State& state) {
    const auto level = LevelAssetFile::Read(PARCELHOP_ASSETS_DIR "/levels/level01.json");
    if (!level) {
        state.SkipWithError("level01.json does not load");
        return;
    }
    BuildAndTearDown(state, *level);
}
BENCHMARK(BM_BuildShippedLevel1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

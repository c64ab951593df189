#pragma once

#include <functional>
#include <memory>

#include "analytics/FirebaseRemoteConfigManager.h"
#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "flow/HelperMethods.h"
#include "level/LevelSaveLoad.h"
#include "level/LoadPrefabs.h"

namespace testing_support {

/// Runs work handed to it inside the next frame's per-frame steps, as game code would.
class InFrameRunner : public engine::Component {
  public:
    std::function<void()> work;
    void Update() override {
        if (work) std::exchange(work, nullptr)();
    }
};

/// The part of the game's scene that the level loader works in: "RuntimeScripts" with
/// HelperMethods, "SaveLoadLevels" with the loader and the shipped templates, "Level" with the
/// courier, and the remote configuration.
struct LevelScene {
    static constexpr float kDt = 1.0f / 60.0f;

    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();
    HelperMethods* helpers;
    LevelSaveLoad* loader;
    LoadPrefabs* loadPrefabs;
    engine::Node* level;
    engine::Node* player;
    FirebaseRemoteConfigManager* remote;

    InFrameRunner* runner;

    LevelScene() {
        runner = scene.CreateNode("TestRunner")->AddComponent<InFrameRunner>();
        helpers = scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        engine::Node* saveLoad = scene.CreateNode("SaveLoadLevels");
        loader = saveLoad->AddComponent<LevelSaveLoad>();
        loadPrefabs = saveLoad->AddComponent<LoadPrefabs>();
        prefabs.AssignTo(*loadPrefabs);
        level = scene.CreateNode("Level");
        player = prefabs.Get("player")->Instantiate(scene, level);
        remote = scene.CreateNode("Persistent")->AddComponent<FirebaseRemoteConfigManager>();
        scene.RunFrame(kDt);
    }

    /// Runs one frame with `work` done in its per-frame steps.
    void InFrame(std::function<void()> work) {
        runner->work = std::move(work);
        scene.RunFrame(kDt);
    }
    /// A frame in which the loader is asked for the level.
    bool LoadInFrame(std::int32_t levelNum) {
        bool result = false;
        InFrame([&] { result = loader->LoadLevel(levelNum); });
        return result;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }

    /// The first child of "Level" whose name begins with "Level", or nullptr.
    engine::Node* TopLevel() const {
        for (const auto& c : level->children())
            if (c->name().starts_with("Level")) return c.get();
        return nullptr;
    }
};

inline std::shared_ptr<const GameLevel> Share(GameLevel level) {
    return std::make_shared<const GameLevel>(std::move(level));
}

}  // namespace testing_support

#pragma once

// The whole game in process, built as the headless and window runs build it, with its data
// folder in a fresh temporary folder, and the level-1 script that the benchmarks play.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "analytics/DesktopServices.h"
#include "content/GameScene.h"
#include "content/ShippedAssets.h"
#include "engine/backend/headless/InputScript.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/services/Services.h"
#include "save/LoadSaveGame.h"

namespace bench {

/// Game seconds that the level-1 script is played for: the swipes, the rides, the delivery
/// and the end-level menu.
constexpr double kScriptSeconds = 30.0;
constexpr float kDt = 1.0f / 60.0f;

/// The shipped level 1 played by its recorded solution (kept with the level as it changes),
/// or nothing (with a line on stderr): a benchmark whose script is missing fails. The script
/// is the one beside the levels the benchmark plays, so a copied older build plays its own.
inline std::optional<engine::InputScript> Level1Script() {
    const std::string path =
        (content::ShippedAssets::LevelsDir() / "solutions" / "level01.txt").string();
    std::string error;
    auto script = engine::InputScript::Load(path, &error);
    if (!script) std::fprintf(stderr, "bench: %s: %s\n", path.c_str(), error.c_str());
    return script;
}

/// Whether a level's node stands under the "Level" root, as it does once a level file was
/// read and built (without its assets the game shows only its loading screen).
inline bool LevelStands(const engine::Scene& scene) {
    const engine::Node* level = scene.FindRoot("Level");
    if (!level) return false;
    for (const auto& c : level->children())
        if (c->name().starts_with("Level")) return true;
    return false;
}

class Game {
  public:
    explicit Game(const std::string& tag) {
        dir_ = std::filesystem::temp_directory_path() /
               ("parcelhop-bench-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Application::SetPersistentDataPath(dir_.string());
        services_ = DesktopServices::InstallFor(dir_, {});
        scene_ = std::make_unique<engine::Scene>();
        content::BuildScene(*scene_, {});
    }
    ~Game() {
        scene_.reset();
        LoadSaveGame::WaitForWrites();
        engine::Services::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    engine::Scene& scene() { return *scene_; }
    /// Service answers land before the next frame, as in a headless run.
    void Drain() { services_->Drain(); }

  private:
    std::filesystem::path dir_;
    std::shared_ptr<DesktopServices> services_;
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace bench

#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "flow/GameManager.h"
#include "save/LoadSaveGame.h"

namespace testing_support {

/// A folder under the system's temporary folder, empty at creation and removed at the end. The
/// process id keeps two runs of the same test (two checkouts on one machine) apart.
class TempDir {
  public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("parcelhop-" + std::string(info ? info->test_suite_name() : "x") + "-" +
                 std::string(info ? info->name() : "y") + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        // A game run at a chosen level earlier in this process left saving off; a test's own
        // data folder starts as a player's does, with saves written.
        LoadSaveGame::readOnly = false;
    }
    ~TempDir() {
        // A save still on its worker would land in (or fail on) a folder that is gone, or in
        // the next fixture's folder of the same name.
        LoadSaveGame::WaitForWrites();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

/// The whole game's scene, in process, with its data folder in `data`.
struct GameScene {
    static constexpr float kDt = 1.0f / 60.0f;

    engine::Scene scene;
    GameManager* game = nullptr;

    /// The small levels the flow tests are written against, not the shipped ones.
    static content::ContentOptions TestLevels() {
        content::ContentOptions o;
        o.levelsDir = PARCELHOP_SOURCE_DIR "/tests/data/levels";
        return o;
    }

    explicit GameScene(const std::filesystem::path& dataDir,
                       const content::ContentOptions& options = TestLevels()) {
        engine::Application::SetPersistentDataPath(dataDir.string());
        content::BuildScene(scene, options);
        game = scene.FindRoot("RuntimeScripts")->GetComponent<GameManager>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
    /// Runs frames until the game time reaches `seconds`.
    void RunUntil(double seconds) {
        while (engine::Time::timeAsDouble() + kDt * 0.5 < seconds)
            scene.RunFrame(kDt);
    }
    engine::Node* TopLevel() const {
        for (const auto& c : scene.FindRoot("Level")->children())
            if (c->name().starts_with("Level")) return c.get();
        return nullptr;
    }
    template <class T>
    T* On(const char* root) const {
        engine::Node* n = scene.FindRoot(root);
        return n ? n->GetComponent<T>() : nullptr;
    }
};

}  // namespace testing_support

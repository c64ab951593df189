// Feeds arbitrary text to the level asset reader and plays whatever it accepts: the loader
// builds it into the whole game's scene, the game manager makes its tile lists, decorates its
// sections and runs its first frames. No input may crash, hang, over-read or take memory
// without bound, and every refusal must say why in one line.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentOptions.h"
#include "content/GameScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "flow/GameManager.h"
#include "level/LevelAssetFile.h"
#include "level/LevelSaveLoad.h"

namespace {

// A big step gets through the loading screen's minimum time in a few frames.
constexpr float kStep = 0.25f;

struct Game {
    engine::Scene scene;
    GameManager* manager = nullptr;
    LevelSaveLoad* loader = nullptr;

    Game() {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("parcelhop-level-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "levels");
        std::ofstream(dir / "levels" / "orders.json")
            << R"({"loadGameLevels0": ["seed.json"], "loadGameLevels1": ["seed.json"]})";
        std::ofstream(dir / "levels" / "seed.json")
            << R"({"levelNum": 1, "levelObjectList": [{"levelObjectType": 11, "name": "Level1"}]})";
        engine::Application::SetPersistentDataPath(dir.string());
        content::ContentOptions options;
        options.levelsDir = dir / "levels";
        content::BuildScene(scene, options);
        manager = scene.FindRoot("RuntimeScripts")->GetComponent<GameManager>();
        loader = scene.FindRoot("SaveLoadLevels")->GetComponent<LevelSaveLoad>();
        Frames(16);  // past the start's remote wait
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kStep);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Debug::SetStream(nullptr);
    static Game game;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<GameLevel> level;
    std::vector<std::string> lines;
    {
        engine::Debug::Capture log;
        level = LevelAssetFile::Parse(text, "fuzz.json");
        lines = log.lines();
    }
    {
        // The quick pass over plain text answers as the whole document does.
        engine::Debug::Capture log;
        const auto full = LevelAssetFile::ParseDocument(text, "fuzz.json");
        if (full.has_value() != level.has_value() || (full && !(*full == *level)) ||
            log.lines() != lines)
            __builtin_trap();
    }
    if (!level) {
        if (lines.size() != 1) __builtin_trap();
        return 0;
    }
    // Round trip: what we write reads back the same.
    const auto again = LevelAssetFile::Parse(LevelAssetFile::ToJson(*level), "again.json");
    if (!again || !(*again == *level)) __builtin_trap();

    auto shared = std::make_shared<const GameLevel>(std::move(*level));
    for (auto* order : {&game.loader->loadGameLevels0, &game.loader->loadGameLevels1})
        if (!order->empty()) (*order)[0] = shared;
    game.manager->GoToNextLevel(false);
    game.Frames(12);
    return 0;
}

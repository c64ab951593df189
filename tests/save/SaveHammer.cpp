// Saves over and over, as fast as the disk allows, for the kill-during-saves test: sets the
// coins to FIRST, FIRST + 1, ... and prints each number once its save is on the disk.
//   parcelhop_save_hammer DATA_DIR FIRST
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    engine::Application::SetPersistentDataPath(argv[1]);
    engine::Scene scene;
    auto* values = scene.CreateNode("GameValues")->AddComponent<GameValues>();
    for (long i = std::strtol(argv[2], nullptr, 10);; ++i) {
        values->playerCoins = static_cast<std::int32_t>(i);
        LoadSaveGame::SaveGameData(*values);
        LoadSaveGame::WaitForWrites();
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}

// Feeds arbitrary bytes to the desktop remote-values reader as the file it fetches, then reads
// every value it took the way the game does. No file may crash the worker or the game, hang,
// or reach undefined behaviour in a conversion; every refusal must say why.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analytics/DesktopServices.h"
#include "analytics/FirebaseRemoteConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"

namespace {

struct Fixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("parcelhop-remote-fuzz-" + std::to_string(::getpid()));
    std::shared_ptr<DesktopServices> services;
    engine::Scene scene;
    FirebaseRemoteConfigManager* manager = nullptr;

    Fixture() {
        std::filesystem::create_directories(dir);
        services = DesktopServices::InstallFor(dir, dir / "remote.json");
        manager = scene.CreateNode("Persistent")->AddComponent<FirebaseRemoteConfigManager>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Debug::SetStream(nullptr);
    static Fixture f;
    const std::string text(reinterpret_cast<const char*>(data), size);
    { std::ofstream(f.dir / "remote.json", std::ios::binary | std::ios::trunc) << text; }
    engine::Debug::Capture log;
    bool completed = false;
    f.services->FetchAsync(std::chrono::seconds(0), [&](auto outcome) {
        completed = outcome == engine::RemoteConfigClient::FetchOutcome::Completed;
    });
    f.services->Drain();
    f.services->ActivateAsync([](bool) {});
    f.services->Drain();
    engine::MainThreadQueue::RunPending();

    std::string why;
    const auto values = DesktopServices::ParseRemoteValues(text, why);
    // The worker and the parser agree (a file past the size cap is refused unread).
    if (size <= 64 * 1024 && completed != values.has_value()) __builtin_trap();
    if (!completed && log.lines().size() != 1) __builtin_trap();
    if (!values) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& [key, value] : *values) {
        (void)f.services->GetInt64(key);
        (void)f.services->GetDouble(key);
        (void)f.services->GetBool(key);
        (void)f.manager->GetRemoteConfigIntValue(key);
        (void)f.manager->GetRemoteConfigFloatValue(key);
        (void)f.manager->GetRemoteConfigBoolValue(key);
        if (f.services->GetString(key) != value) __builtin_trap();
    }
    return 0;
}

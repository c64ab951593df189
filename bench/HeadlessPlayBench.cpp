// The simulation's speed, which is also the level solver's: game seconds per wall second of
// the headless game playing level 1 by its recorded solution for 30 s, in process.
// "with_build" counts building the game's scene (templates, menus) as part of the run; "play"
// only the frames, among them the one that reads level 1's asset (read when first played) and
// the one that builds it.

#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchGame.h"
#include "content/SoundBank.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/ui/EventSystem.h"
#include "level/LevelOrders.h"

namespace {

std::optional<engine::InputScript> script;

void BM_HeadlessLevel1Script(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    double wholeSeconds = 0, playSeconds = 0, gameSeconds = 0;
    LevelFile::readAheadEnabled = false;  // as the headless run plays
    for (auto _ : state) {
        const auto t0 = clock::now();
        bench::Game game("headless");
        engine::HeadlessBackend backend({.fixedStep = bench::kDt});
        backend.SetScript(*script);
        engine::Scene& scene = game.scene();
        backend.SetTapResolver([&scene](const std::string& name) {
            return engine::EventSystem::FindTapPoint(scene, name);
        });
        const auto t1 = clock::now();
        while (engine::Time::timeAsDouble() + bench::kDt * 0.5 < bench::kScriptSeconds) {
            game.Drain();
            backend.PollInput();
            scene.RunFrame(backend.FrameSeconds());
        }
        const auto t2 = clock::now();
        wholeSeconds += std::chrono::duration<double>(t2 - t0).count();
        playSeconds += std::chrono::duration<double>(t2 - t1).count();
        gameSeconds += engine::Time::timeAsDouble();
    }
    state.counters["x_realtime_with_build"] = gameSeconds / wholeSeconds;
    state.counters["x_realtime_play"] = gameSeconds / playSeconds;
}
BENCHMARK(BM_HeadlessLevel1Script)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetStream(nullptr);
    // As in a headless run without an audio file: nothing is mixed, nothing synthesised.
    content::SoundBank::UseSilence();
    script = bench::Level1Script();
    if (!script) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The simulation's speed, which is also the level solver's: game seconds per wall second of
// the headless game playing level 1 by its recorded solution for 30 s, in process.
// "with_build" counts building the game's scene (templates, menus) as part of the run; "play"
// only the frames, among them the one that reads level 1's asset (read when first played) and
// the one that builds it. A level built again in one process reuses what its last build made
// (samplings, coaster paths and rails, shared meshes), so every iteration after the first is a
// repeat; "first_play" empties all of that before each iteration, so that every one builds as
// the first play of a fresh process does.

#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchGame.h"
#include "content/SoundBank.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/KeptBuilds.h"
#include "engine/ui/EventSystem.h"
#include "level/LevelOrders.h"

namespace {

std::optional<engine::InputScript> script;

// Wall seconds of one play: the whole of it and its frames alone, and the game time played.
struct Play {
    double whole = 0, frames = 0, game = 0;
    Play& operator+=(const Play& o) {
        whole += o.whole;
        frames += o.frames;
        game += o.game;
        return *this;
    }
};

Play PlayLevel1() {
    using clock = std::chrono::steady_clock;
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
    return {std::chrono::duration<double>(t2 - t0).count(),
            std::chrono::duration<double>(t2 - t1).count(), engine::Time::timeAsDouble()};
}

void BM_HeadlessLevel1Script(benchmark::State& state) {
    LevelFile::readAheadEnabled = false;  // as the headless run plays
    Play total;
    for (auto _ : state)
        total += PlayLevel1();
    state.counters["x_realtime_with_build"] = total.game / total.whole;
    state.counters["x_realtime_play"] = total.game / total.frames;
}
BENCHMARK(BM_HeadlessLevel1Script)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Every play builds as a first one: nothing is left from the builds before.
void BM_HeadlessLevel1FirstPlay(benchmark::State& state) {
    LevelFile::readAheadEnabled = false;
    Play total;
    for (auto _ : state) {
        state.PauseTiming();
        engine::KeptBuilds::ForgetAll();
        state.ResumeTiming();
        total += PlayLevel1();
    }
    state.counters["x_realtime_first_play_with_build"] = total.game / total.whole;
    state.counters["x_realtime_first_play"] = total.game / total.frames;
}
BENCHMARK(BM_HeadlessLevel1FirstPlay)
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

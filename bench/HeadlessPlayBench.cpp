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
#include <string>

#include "BenchGame.h"
#include "content/SoundBank.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/KeptBuilds.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "level/LevelOrders.h"

namespace {

std::optional<engine::InputScript> script;

// Wall seconds of one play: the whole of it and its frames alone, and the game time played;
// whether level 1 stood at 10 s (without its assets the game shows only its loading screen).
struct Play {
    double whole = 0, frames = 0, game = 0;
    bool played = true;
    Play& operator+=(const Play& o) {
        whole += o.whole;
        frames += o.frames;
        game += o.game;
        played = played && o.played;
        return *this;
    }
};

constexpr const char* kNotPlayed = "level 1 did not load (are the assets beside the build?)";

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
    bool stood = false;
    while (engine::Time::timeAsDouble() + bench::kDt * 0.5 < bench::kScriptSeconds) {
        game.Drain();
        backend.PollInput();
        scene.RunFrame(backend.FrameSeconds());
        if (!stood && engine::Time::timeAsDouble() >= 10.0) stood = bench::LevelStands(scene);
    }
    const auto t2 = clock::now();
    return {std::chrono::duration<double>(t2 - t0).count(),
            std::chrono::duration<double>(t2 - t1).count(), engine::Time::timeAsDouble(), stood};
}

// Plays level 1 once an iteration and reports game seconds a wall second: `frames` of the
// play frames, `withBuild` with the scene's build. With `fresh`, every play builds as a
// first one: nothing is left from the builds before.
void PlayLevel1Each(benchmark::State& state, const std::string& frames,
                    const std::string& withBuild, bool fresh) {
    LevelFile::readAheadEnabled = false;  // as the headless run plays
    Play total;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            engine::KeptBuilds::ForgetAll();
            state.ResumeTiming();
        }
        total += PlayLevel1();
    }
    if (!total.played) state.SkipWithError(kNotPlayed);
    state.counters[withBuild] = total.game / total.whole;
    state.counters[frames] = total.game / total.frames;
}

void BM_HeadlessLevel1Script(benchmark::State& state) {
    PlayLevel1Each(state, "x_realtime_play", "x_realtime_with_build", false);
}
BENCHMARK(BM_HeadlessLevel1Script)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HeadlessLevel1FirstPlay(benchmark::State& state) {
    PlayLevel1Each(state, "x_realtime_first_play", "x_realtime_first_play_with_build", true);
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

// The desktop renderer on the real game: the shipped level 1 at three moments of the level-1
// script (walking the first section, riding to the next, the delivery street), each frame
// drawn again and again and timed to glFinish, beside an empty frame (sky clear and present)
// measured in the same run; and the frame-time distribution of the whole scripted window run
// (simulation, drawing and presenting each frame), as a player's frames would come.
//
// Drawn at 540 x 960 with SDL's offscreen driver (Mesa's llvmpipe here). Multisampling is the
// game's default (none on a software rasteriser) unless PARCELHOP_BENCH_MSAA says otherwise;
// LP_NUM_THREADS=1 gives llvmpipe one raster thread.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "BenchGame.h"
#include "content/SoundBank.h"
#include "engine/backend/ScriptedBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/render/Camera.h"
#include "engine/ui/BuildUiDrawList.h"

using namespace engine;

namespace {

std::optional<InputScript> script;
constexpr double kMoments[] = {5.0, 10.0, 20.0};
constexpr int kTimedFrames = 40;

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * double(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

// CPU time of every thread of the process (llvmpipe's raster threads included), in ms.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct FrameCost {
    double wallMs;  // median
    double cpuMs;   // median
};

// The frame drawn n times, each timed to glFinish. On a busy machine the CPU time is the
// steadier measure: it counts the work, not the waiting for a core.
FrameCost MedianPresent(SdlBackend& backend, Scene& scene, int n) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ProcessCpuMs();
        backend.Present(scene);
        glFinish();
        cpu.push_back(ProcessCpuMs() - c0);
        wall.push_back(Ms(std::chrono::steady_clock::now() - t0));
    }
    return {Percentile(wall, 0.5), Percentile(cpu, 0.5)};
}

bool OpenWindow(SdlBackend& backend) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlBackendConfig config;
    config.hidden = true;
    config.resizable = false;
    config.framePacing = false;
    config.vsync = false;
    if (const char* m = std::getenv("PARCELHOP_BENCH_MSAA")) config.msaaSamples = std::atoi(m);
    return backend.Init(config);
}

void BM_RenderLevel1Moments(benchmark::State& state) {
    SdlBackend backend;
    if (!OpenWindow(backend)) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    for (auto _ : state) {
        Scene empty;
        Node* cam = empty.CreateNode("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        backend.SetUiProvider([](UiDrawList&) {});
        empty.RunFrame(bench::kDt);
        const FrameCost emptyCost = MedianPresent(backend, empty, kTimedFrames);
        empty.Destroy(cam);
        empty.RunFrame(bench::kDt);

        bench::Game game("render");
        Scene& scene = game.scene();
        backend.SetUiProvider([&scene](UiDrawList& list) { BuildUiDrawList(scene, list); });
        ScriptedBackend scripted(backend, script, bench::kDt);
        scripted.SetScene(&scene);
        for (std::size_t m = 0; m < std::size(kMoments); ++m) {
            // Played up to the moment without drawing: only the drawn frames are measured.
            while (Time::timeAsDouble() + bench::kDt * 0.5 < kMoments[m]) {
                game.Drain();
                scripted.PollInput();
                scene.RunFrame(bench::kDt);
            }
            const FrameCost cost = MedianPresent(backend, scene, kTimedFrames);
            const std::string at = "t" + std::to_string(static_cast<int>(kMoments[m]));
            state.counters[at + "_ms"] = cost.wallMs;
            state.counters[at + "_cpu_ms"] = cost.cpuMs;
            state.counters[at + "_cpu_x_empty"] = cost.cpuMs / emptyCost.cpuMs;
            // What the frame asked of the driver: on a software rasteriser each draw has a
            // fixed cost of its own beside the pixels it fills.
            state.counters[at + "_mesh_draws"] = backend.stats().meshDrawCalls;
            state.counters[at + "_ui_draws"] = backend.stats().uiDrawCalls;
        }
        state.counters["empty_ms"] = emptyCost.wallMs;
        state.counters["empty_cpu_ms"] = emptyCost.cpuMs;
        state.counters["msaa"] = backend.msaaSamples();
    }
}
BENCHMARK(BM_RenderLevel1Moments)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every frame of the level-1 script in the window, first to last, with the level build in it.
void BM_WindowLevel1Frames(benchmark::State& state) {
    SdlBackend backend;
    if (!OpenWindow(backend)) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    for (auto _ : state) {
        bench::Game game("frames");
        Scene& scene = game.scene();
        backend.SetUiProvider([&scene](UiDrawList& list) { BuildUiDrawList(scene, list); });
        ScriptedBackend scripted(backend, script, bench::kDt);
        scripted.SetScene(&scene);
        std::vector<double> ms;
        while (Time::timeAsDouble() + bench::kDt * 0.5 < bench::kScriptSeconds) {
            const auto t0 = std::chrono::steady_clock::now();
            game.Drain();
            scripted.PollInput();
            scene.RunFrame(bench::kDt, [&] { scripted.Present(scene); });
            glFinish();
            ms.push_back(Ms(std::chrono::steady_clock::now() - t0));
        }
        const std::vector<double> afterFirst(ms.begin() + 1, ms.end());
        state.counters["frames"] = static_cast<double>(ms.size());
        state.counters["first_ms"] = ms.empty() ? 0.0 : ms.front();
        state.counters["p50_ms"] = Percentile(afterFirst, 0.5);
        state.counters["p99_ms"] = Percentile(afterFirst, 0.99);
        state.counters["worst_ms"] =
            afterFirst.empty() ? 0.0 : *std::max_element(afterFirst.begin(), afterFirst.end());
        state.counters["over_16_7ms"] = static_cast<double>(
            std::count_if(afterFirst.begin(), afterFirst.end(), [](double v) { return v > 16.7; }));
    }
}
BENCHMARK(BM_WindowLevel1Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Debug::SetStream(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // No sound device is opened here; the clips would only cost start-up time.
    content::SoundBank::UseSilence();
    script = bench::Level1Script();
    if (!script) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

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
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "content/SoundBank.h"
#include "engine/backend/ScriptedBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameTimings.h"
#include "engine/platform/HeapPolicy.h"
#include "engine/render/Camera.h"
#include "engine/ui/BuildUiDrawList.h"

using namespace engine;

namespace {

std::optional<InputScript> script;
constexpr double kMoments[] = {5.0, 10.0, 20.0};
// PARCELHOP_BENCH_FRAMES sets how many frames are timed at each moment (40).
const int kTimedFrames = [] {
    const char* n = std::getenv("PARCELHOP_BENCH_FRAMES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 40;
}();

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
    // As the game's window run does.
    ReadyHeapForFrames(48u << 20);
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
    // PARCELHOP_BENCH_MOMENT=S draws only the frames at S seconds (no empty frame): a profiler
    // collecting inside MedianPresent then sees that moment alone.
    const char* onlyEnv = std::getenv("PARCELHOP_BENCH_MOMENT");
    const double only = onlyEnv ? std::atof(onlyEnv) : 0.0;
    for (auto _ : state) {
        Scene empty;
        Node* cam = empty.CreateNode("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        backend.SetUiProvider([](UiDrawList&) {});
        empty.RunFrame(bench::kDt);
        const FrameCost emptyCost =
            only > 0.0 ? FrameCost{0.0, 0.0} : MedianPresent(backend, empty, kTimedFrames);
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
            if (m == 0 && !bench::LevelStands(scene)) {
                // Without its assets the game shows only its loading screen; timing that as
                // "the level" would be a figure of the wrong thing.
                state.SkipWithError("level 1 did not load (are the assets beside the build?)");
                return;
            }
            if (only > 0.0 && kMoments[m] != only) continue;
            if (only > 0.0) {
                // Shaders compiled and pictures painted here, outside the profiled frames.
                for (int i = 0; i < 3; ++i) {
                    backend.Present(scene);
                    glFinish();
                }
            }
            const FrameCost cost = MedianPresent(backend, scene, kTimedFrames);
            const std::string at = "t" + std::to_string(static_cast<int>(kMoments[m]));
            state.counters[at + "_ms"] = cost.wallMs;
            state.counters[at + "_cpu_ms"] = cost.cpuMs;
            if (emptyCost.cpuMs > 0.0)
                state.counters[at + "_cpu_x_empty"] = cost.cpuMs / emptyCost.cpuMs;
            // What the frame asked of the driver: on a software rasteriser each draw has a
            // fixed cost of its own beside the pixels it fills.
            state.counters[at + "_mesh_draws"] = backend.stats().meshDrawCalls;
            state.counters[at + "_ui_draws"] = backend.stats().uiDrawCalls;
            // Lit per pixel (curved or two-sided models), and whether the sky had to be drawn.
            state.counters[at + "_per_pixel_draws"] = backend.stats().perPixelMeshDrawCalls;
            state.counters[at + "_sky_draws"] = backend.stats().skyDraws;
            // A plain sea under the whole view drawn as the clear colour.
            state.counters[at + "_backdrop_clears"] = backend.stats().backdropClears;
        }
        state.counters["empty_ms"] = emptyCost.wallMs;
        state.counters["empty_cpu_ms"] = emptyCost.cpuMs;
        state.counters["msaa"] = backend.msaaSamples();
    }
}
BENCHMARK(BM_RenderLevel1Moments)->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU time of the calling thread alone (the game's main thread), in ms.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Minor page faults of the calling thread so far.
long ThreadFaults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

struct WindowFrame {
    double wallMs = 0.0;
    double mainCpuMs = 0.0;  ///< the main thread's CPU: the game's own work on the frame
    long mainFaults = 0;     ///< page faults of the main thread: memory touched for the first time
    double allCpuMs = 0.0;   ///< every thread's CPU, llvmpipe's raster threads included
    double gameTime = 0.0;
    std::string parts;  ///< where the time went, for the slow frames only
};

// One run of the level-1 script in the window, every frame timed to glFinish.
std::vector<WindowFrame> PlayWindowRun(SdlBackend& backend, bool keepAllParts) {
    bench::Game game("frames");
    Scene& scene = game.scene();
    backend.SetUiProvider([&scene](UiDrawList& list) { BuildUiDrawList(scene, list); });
    ScriptedBackend scripted(backend, script, bench::kDt);
    scripted.SetScene(&scene);
    std::vector<WindowFrame> frames;
    frames.reserve(static_cast<std::size_t>(bench::kScriptSeconds / bench::kDt) + 8);
    while (Time::timeAsDouble() + bench::kDt * 0.5 < bench::kScriptSeconds) {
        const auto t0 = std::chrono::steady_clock::now();
        const double main0 = ThreadCpuMs();
        const long faults0 = ThreadFaults();
        const double all0 = ProcessCpuMs();
        double inputMs = 0.0, finishMs = 0.0;
        {
            const auto i0 = std::chrono::steady_clock::now();
            game.Drain();
            scripted.PollInput();
            inputMs = Ms(std::chrono::steady_clock::now() - i0);
        }
        scene.RunFrame(bench::kDt, [&] { scripted.Present(scene); });
        {
            const auto f0 = std::chrono::steady_clock::now();
            glFinish();
            finishMs = Ms(std::chrono::steady_clock::now() - f0);
        }
        WindowFrame f;
        f.wallMs = Ms(std::chrono::steady_clock::now() - t0);
        f.mainCpuMs = ThreadCpuMs() - main0;
        f.mainFaults = ThreadFaults() - faults0;
        f.allCpuMs = ProcessCpuMs() - all0;
        f.gameTime = Time::timeAsDouble();
        if (keepAllParts || f.wallMs > kFrameBudgetMs * 0.4 || f.mainCpuMs > kFrameBudgetMs * 0.4) {
            char head[96];
            std::snprintf(head, sizeof head, "input %.2f ms, finish %.2f ms, ", inputMs, finishMs);
            f.parts = head + FrameTimings::Describe(0.05);
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

struct Distribution {
    double p50 = 0.0, p99 = 0.0, worst = 0.0;
    int over = 0;
};

Distribution Distribute(const std::vector<double>& v) {
    Distribution d;
    d.p50 = Percentile(v, 0.5);
    d.p99 = Percentile(v, 0.99);
    d.worst = v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    d.over = static_cast<int>(
        std::count_if(v.begin(), v.end(), [](double x) { return x > kFrameBudgetMs; }));
    return d;
}

void Count(benchmark::State& state, const std::string& prefix, const Distribution& d) {
    state.counters[prefix + "p50_ms"] = d.p50;
    state.counters[prefix + "p99_ms"] = d.p99;
    state.counters[prefix + "worst_ms"] = d.worst;
    state.counters[prefix + "over_16_7ms"] = d.over;
}

// The frames of the runs that cost the most, each with where its time went in the run that
// was fastest for it: by wall time, by main-thread CPU, and by how far each stands above the
// 20 frames around it (a stall stands out from its neighbours; a scene that is simply costly
// to draw does not).
void PrintSlowFrames(const std::vector<std::vector<WindowFrame>>& all, std::size_t n) {
    struct Row {
        std::size_t frame = 0;
        const WindowFrame* best = nullptr;
        double wallAbove = 0.0;
        double cpuAbove = 0.0;
    };
    std::vector<Row> rows(n);
    for (std::size_t i = 1; i < n; ++i) {
        rows[i].frame = i;
        rows[i].best = &all.front()[i];
        for (const auto& run : all)
            if (run[i].wallMs < rows[i].best->wallMs) rows[i].best = &run[i];
    }
    for (std::size_t i = 1; i < n; ++i) {
        std::vector<double> wall, cpu;
        for (std::size_t k = i > 10 ? i - 10 : 1; k < std::min(n, i + 11); ++k) {
            if (k == i) continue;
            wall.push_back(rows[k].best->wallMs);
            cpu.push_back(rows[k].best->mainCpuMs);
        }
        rows[i].wallAbove = rows[i].best->wallMs - Percentile(wall, 0.5);
        rows[i].cpuAbove = rows[i].best->mainCpuMs - Percentile(cpu, 0.5);
    }
    rows.erase(rows.begin());
    const auto print = [&](const char* title, double (*key)(const Row&)) {
        std::sort(rows.begin(), rows.end(),
                  [&](const Row& a, const Row& b) { return key(a) > key(b); });
        std::fprintf(stderr, "%s\n", title);
        for (std::size_t k = 0; k < std::min<std::size_t>(10, rows.size()); ++k) {
            const WindowFrame& f = *rows[k].best;
            std::fprintf(stderr,
                         "  frame %zu at %.3f s: wall %.2f ms (%+.2f), main cpu %.2f ms "
                         "(%+.2f), all cpu %.2f ms, %ld faults: %s\n",
                         rows[k].frame, f.gameTime, f.wallMs, rows[k].wallAbove, f.mainCpuMs,
                         rows[k].cpuAbove, f.allCpuMs, f.mainFaults, f.parts.c_str());
        }
    };
    std::fprintf(stderr, "(figures in brackets: above the median of the 20 frames around)\n");
    print("slowest frames by best wall time over the runs:",
          [](const Row& r) { return r.best->wallMs; });
    print("slowest frames by main-thread CPU:", [](const Row& r) { return r.best->mainCpuMs; });
    print("frames furthest above their neighbours' wall time:",
          [](const Row& r) { return r.wallAbove; });
    print("frames furthest above their neighbours' main-thread CPU:",
          [](const Row& r) { return r.cpuAbove; });
}

// Every frame of one run, one line each, for reading beside the script.
void WriteFrameLog(const char* path, const std::vector<WindowFrame>& frames) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "RenderBench: cannot write %s\n", path);
        return;
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const WindowFrame& w = frames[i];
        std::fprintf(
            f, "%zu %.3f s: wall %.2f ms, main cpu %.2f ms, all cpu %.2f ms, %ld faults: %s\n", i,
            w.gameTime, w.wallMs, w.mainCpuMs, w.allCpuMs, w.mainFaults, w.parts.c_str());
    }
    std::fclose(f);
}

// Every frame of the level-1 script in the window, first to last, with the level build in it.
// The script plays the same frames every run, so the run is repeated (PARCELHOP_BENCH_RUNS,
// default 3) and each frame's fastest wall time kept: a frame slow in every run is a stall of
// the game's own, one slow in a single run was waiting for a core on a busy machine. The main
// thread's CPU time per frame says the same without repeats. PARCELHOP_BENCH_SLOW_FRAMES=1
// prints the slowest frames and where their time went; PARCELHOP_BENCH_FRAME_LOG=FILE writes
// every frame of the first run.
void BM_WindowLevel1Frames(benchmark::State& state) {
    SdlBackend backend;
    if (!OpenWindow(backend)) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    const char* runsEnv = std::getenv("PARCELHOP_BENCH_RUNS");
    const int runs = std::max(1, runsEnv ? std::atoi(runsEnv) : 3);
    const char* slowEnv = std::getenv("PARCELHOP_BENCH_SLOW_FRAMES");
    const bool printSlow = slowEnv && *slowEnv && *slowEnv != '0';
    const char* frameLog = std::getenv("PARCELHOP_BENCH_FRAME_LOG");
    if (frameLog && !*frameLog) frameLog = nullptr;
    FrameTimings::SetEnabled(true);
    for (auto _ : state) {
        std::vector<std::vector<WindowFrame>> all;
        for (int r = 0; r < runs; ++r)
            all.push_back(PlayWindowRun(backend, frameLog != nullptr));
        const std::vector<WindowFrame>& first = all.front();
        std::size_t n = first.size();
        for (const auto& run : all)
            n = std::min(n, run.size());
        if (n < 2) {
            state.SkipWithError("the script played fewer than two frames");
            return;
        }
        // After the first frame of each run: that one builds the whole game.
        std::vector<double> wall, mainCpu, allCpu, bestWall;
        for (std::size_t i = 1; i < n; ++i) {
            wall.push_back(first[i].wallMs);
            mainCpu.push_back(first[i].mainCpuMs);
            allCpu.push_back(first[i].allCpuMs);
            double best = first[i].wallMs;
            for (const auto& run : all)
                best = std::min(best, run[i].wallMs);
            bestWall.push_back(best);
        }
        state.counters["frames"] = static_cast<double>(n);
        state.counters["runs"] = runs;
        state.counters["first_ms"] = first.front().wallMs;
        Count(state, "", Distribute(wall));
        Count(state, "best_", Distribute(bestWall));
        Count(state, "main_cpu_", Distribute(mainCpu));
        state.counters["all_cpu_p50_ms"] = Percentile(allCpu, 0.5);
        if (printSlow) PrintSlowFrames(all, n);
        if (frameLog) WriteFrameLog(frameLog, all.front());
    }
    FrameTimings::SetEnabled(false);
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

#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"

namespace {

class Empty : public engine::Component {
  public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

// 10,000 components with an empty per-frame step on 2,000 nodes (five each, nodes nested
// two deep under 400 roots, as a level's tiles sit under sections).
void BM_FrameLoop(benchmark::State& state) {
    engine::Scene scene;
    for (int r = 0; r < 400; ++r) {
        engine::Node* root = scene.CreateNode("root");
        for (int c = 0; c < 5; ++c) {
            engine::Node* n = c == 0 ? root : scene.CreateNode("child", root);
            for (int k = 0; k < 5; ++k)
                n->AddComponent<Empty>();
        }
    }
    scene.RunFrame(1.0f / 60);  // start steps out of the way
    for (auto _ : state)
        scene.RunFrame(1.0f / 60);
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

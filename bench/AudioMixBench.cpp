#include <benchmark/benchmark.h>

#include <vector>

#include "audio/AudioManager.h"
#include "content/GameAudio.h"
#include "content/SoundBank.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;  // a usual device buffer: 10.7 ms at 48 kHz

// The game's mixer as the device callback runs it: 48 kHz stereo, the music and four effects
// playing (looped here so that they play for the whole measurement). The counter "core%" is the
// share of one core the mixing takes in real time, in percent; it must stay under 3.
void BM_GameMix(benchmark::State& state) {
    content::SoundBank::Get();  // synthesis is start-up work, not mixing
    engine::Scene scene;
    engine::Node* node = scene.CreateNode("AudioVibManagers");
    content::BuildAudioVibManagers(node);
    auto* audio = node->GetComponent<AudioManager>();
    audio->audioMixer->SetFloat(AudioManager::kMasterVolume, 0.0f);
    audio->audioMixer->SetFloat(AudioManager::kMusicVolume, 0.0f);
    audio->bgm00->Play();
    for (engine::AudioSource* effect : {audio->levelPassed.get(), audio->coinsEarned.get(),
                                        audio->bridgeCross.get(), audio->purchase.get()}) {
        effect->SetLoop(true);
        effect->Play();
    }
    std::vector<float> out(std::size_t(kBlock) * 2);
    for (auto _ : state) {
        engine::AudioMixer::MixAll(out.data(), kBlock, 2, kRate);
        benchmark::DoNotOptimize(out.data());
    }
    const double blocks = double(state.iterations());
    // Seconds of sound mixed, per hundred: inverted as a rate, the percent of a core it took.
    state.counters["core%"] = benchmark::Counter(
        blocks * kBlock / kRate / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_GameMix)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

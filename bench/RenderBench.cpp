// The desktop renderer on its busiest scene: a board of several hundred palette-coloured
// meshes, trees and rocks, the courier with blob shadows, a few hundred live particles and a
// full overlay of panels, sprites and text quads, drawn at 540 x 960 with the offscreen driver
// (Mesa's software renderer here). Each frame is timed to glFinish, so the GPU work counts.
// Reports the median frame and its ratio to an empty frame (sky clear and present) measured
// in the same run.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "content/Palette.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;
using content::Palette;

namespace {

struct Counts {
    int meshes = 0;
    int particles = 0;
    int uiQuads = 0;
};

MaterialRef PaletteMaterial(float offset, float atten) {
    auto m = std::make_shared<Material>();
    m->SetTexture("_BaseMap", Palette::Texture());
    m->SetVector("_uvOffset", glm::vec4(offset, 0, 0, 0));
    m->SetFloat("_TexAtten", atten);
    m->SetColor("_BaseColor", glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
    return m;
}

Node* AddMesh(Scene& scene, Node* parent, const MeshRef& mesh, const MaterialRef& mat,
              glm::vec3 pos, glm::vec3 scale = glm::vec3(1.0f)) {
    Node* n = scene.CreateNode("Mesh", parent);
    n->SetLocalPosition(pos);
    n->SetLocalScale(scale);
    n->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    n->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    return n;
}

// A board like the game's, densest near the camera: path tiles, grass with walls, trees,
// rocks, tufts, gates and packages in the five colours. uniqueMeshes gives every renderer
// a mesh of its own (the worst case for instancing: one draw per renderer).
Counts BuildBusyScene(Scene& scene, bool uniqueMeshes) {
    Counts counts;
    Random::InitState(7);
    const glm::vec2 u(Palette::kMeshU, 0.0f);
    auto tile = MeshPrimitives::Box({0.96f, 0.3f, 0.96f}, u);
    auto wall = MeshPrimitives::Box({1.0f, 0.45f, 0.12f}, u);
    auto trunk = MeshPrimitives::Box({0.18f, 0.8f, 0.18f}, u);
    auto crown = MeshPrimitives::Sphere(0.45f, 12, 8, u);
    auto rock = MeshPrimitives::Sphere(0.3f, 6, 4, u);
    auto tuft = MeshPrimitives::Box({0.2f, 0.25f, 0.2f}, u);
    auto box = MeshPrimitives::Box({0.5f, 0.5f, 0.5f}, u);
    auto head = MeshPrimitives::Sphere(0.22f, 16, 12, u);
    auto sea = MeshPrimitives::Plane({80.0f, 120.0f}, u);
    auto mesh = [&](const MeshRef& m) { return uniqueMeshes ? std::make_shared<Mesh>(*m) : m; };

    auto sand = PaletteMaterial(Palette::kSandTop.uvOffsetX, Palette::kSandTop.texAtten);
    auto grass = PaletteMaterial(Palette::kGrassTop.uvOffsetX, Palette::kGrassTop.texAtten);
    auto grassSide = PaletteMaterial(Palette::kGrassSide.uvOffsetX, Palette::kGrassSide.texAtten);
    auto wood = PaletteMaterial(Palette::kTrunk.uvOffsetX, Palette::kTrunk.texAtten);
    auto leaf = PaletteMaterial(Palette::kLeaf.uvOffsetX, Palette::kLeaf.texAtten);
    auto stone = PaletteMaterial(Palette::kRock.uvOffsetX, Palette::kRock.texAtten);
    auto water = PaletteMaterial(Palette::kSea.uvOffsetX, Palette::kSea.texAtten);

    Node* level = scene.CreateNode("Level");
    AddMesh(scene, level, sea, water, {0.0f, -0.6f, 30.0f});
    ++counts.meshes;
    for (int z = -4; z < 36; ++z) {
        for (int x = -4; x <= 4; ++x) {
            const bool path = std::abs(x) <= 1 || (z % 7 == 0);
            if (path) {
                AddMesh(scene, level, mesh(tile), sand, {float(x), -0.15f, float(z)});
                ++counts.meshes;
            } else {
                AddMesh(scene, level, mesh(tile), grass, {float(x), 0.0f, float(z)});
                ++counts.meshes;
                if (std::abs(x) == 2) {
                    AddMesh(scene, level, mesh(wall), grassSide,
                            {float(x), -0.1f, float(z) - 0.45f});
                    ++counts.meshes;
                }
                const float r = Random::value();
                if (r < 0.18f) {
                    const glm::vec3 p(float(x), 0.15f, float(z));
                    AddMesh(scene, level, mesh(trunk), wood, p + glm::vec3(0, 0.4f, 0));
                    AddMesh(scene, level, mesh(crown), leaf, p + glm::vec3(0, 1.0f, 0));
                    AddMesh(scene, level, mesh(crown), leaf, p + glm::vec3(0, 1.45f, 0),
                            glm::vec3(0.7f));
                    counts.meshes += 3;
                } else if (r < 0.3f) {
                    AddMesh(scene, level, mesh(rock), stone, {float(x), 0.25f, float(z)});
                    ++counts.meshes;
                } else if (r < 0.5f) {
                    AddMesh(scene, level, mesh(tuft), grass, {float(x) + 0.2f, 0.27f, float(z)});
                    ++counts.meshes;
                }
            }
        }
    }
    // Interactive objects: each renderer writes its own colour, as the game does.
    const float offsets[5] = {0.0f, 0.125f, 0.0f, 0.125f, Palette::kYellowUvOffset};
    const float attens[5] = {0.7f, 0.7f, Palette::kGateTemplateTexAtten,
                             Palette::kGateTemplateTexAtten, Palette::kGateTemplateTexAtten};
    auto interactive = PaletteMaterial(0.0f, 1.0f);
    for (int i = 0; i < 40; ++i) {
        Node* n = AddMesh(scene, level, mesh(box), interactive,
                          {float(i % 3 - 1), 0.25f, 2.0f + float(i)});
        auto& m = n->GetComponent<MeshRenderer>()->material();
        m.SetVector("_uvOffset", glm::vec4(offsets[i % 5], 0, 0, 0));
        m.SetFloat("_TexAtten", attens[i % 5]);
        n->GetComponent<MeshRenderer>()->castsBlobShadow = i < 12;
        ++counts.meshes;
    }
    // The courier: a plain-coloured head and a few limbs.
    Node* player = scene.CreateNode("Player", level);
    Node* h = AddMesh(scene, player, head, interactive, {0, 1.3f, 0});
    h->GetComponent<MeshRenderer>()->material().SetTexture("_BaseMap", nullptr);
    h->GetComponent<MeshRenderer>()->material().SetColor("_BaseColor", {0.0f, 0.56f, 0.82f, 1});
    for (int i = 0; i < 5; ++i)
        AddMesh(scene, player, mesh(trunk), stone, {0.1f * float(i - 2), 0.6f, 0});
    player->GetComponentInChildren<MeshRenderer>()->castsBlobShadow = true;
    counts.meshes += 6;

    // Effects: sparks, glows and a burst, all kept busy.
    for (int i = 0; i < 4; ++i) {
        Node* fx = scene.CreateNode("Effect", level);
        fx->SetPosition({float(i) - 1.5f, 0.5f, 3.0f + 2.0f * float(i)});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->main.startLifetime = MinMaxCurve(1.0f, 1.5f);
        ps->main.startSpeed = MinMaxCurve(0.5f, 2.0f);
        ps->main.startSize = MinMaxCurve(0.15f, 0.4f);
        ps->main.startColor = glm::vec4(1.0f, 0.6f, 0.1f, 1.0f);
        ps->main.gravityModifier = 0.2f;
        ps->main.simulationSpace = ParticleSpace::World;
        ps->renderer.blend = i % 2 ? BlendMode::Alpha : BlendMode::Additive;
        ps->emission.rateOverTime = 50.0f;
        ps->colorOverLifetime.enabled = true;
        ps->sizeOverLifetime.enabled = true;
        ps->Play();
        for (int k = 0; k < 120; ++k)
            ps->Step(1.0f / 60.0f);  // reach the steady state
        counts.particles += ps->particleCount();
    }

    Node* sun = scene.CreateNode("Sun");
    sun->SetRotation(math::EulerToQuat({50.0f, 30.0f, 0.0f}));
    sun->AddComponent<Light>();
    Node* cam = scene.CreateNode("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0.0f, 10.0f, -14.0f});
    cam->SetRotation(math::EulerToQuat({38.0f, 0.0f, 0.0f}));
    cam->AddComponent<Camera>()->fieldOfView = 50.0f;
    return counts;
}

TextureRef MakeTexture(int w, int h, bool text) {
    auto t = std::make_shared<Texture>();
    t->Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = t->At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = text ? static_cast<std::uint8_t>(((x / 3 + y / 5) % 2) * 255)
                        : static_cast<std::uint8_t>(255 - (x * 255) / w);
        }
    return t;
}

// A menu frame's worth of quads: banner panels, icons and a line of text per button.
std::vector<UiQuad> BuildUi() {
    std::vector<UiQuad> quads;
    auto sprite = MakeTexture(64, 64, false);
    auto quad = [&](float x, float y, float w, float h, TextureRef tex, glm::vec4 c) {
        UiQuad q;
        q.corners[0] = {x, y}, q.corners[1] = {x + w, y}, q.corners[2] = {x + w, y + h},
        q.corners[3] = {x, y + h};
        q.texture = std::move(tex);
        q.color = c;
        quads.push_back(q);
    };
    for (int i = 0; i < 10; ++i)
        quad(20.0f + 50.0f * float(i % 5), 700.0f - 60.0f * float(i / 5), 140, 50, nullptr,
             {1, 1, 1, 0.8f});
    for (int i = 0; i < 10; ++i)
        quad(30.0f + 48.0f * float(i), 880.0f, 40, 40, sprite, {1, 0.8f, 0.2f, 1});
    for (int i = 0; i < 10; ++i)
        quad(40.0f, 100.0f + 50.0f * float(i), 300, 36, MakeTexture(256, 32, true),
             {0.1f, 0.1f, 0.1f, 1});
    return quads;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

template <class F>
std::vector<double> TimeFrames(int n, F frame) {
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        glFinish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    return ms;
}

void RunRenderBench(benchmark::State& state, bool uniqueMeshes) {
    const auto tmp = std::filesystem::temp_directory_path() / "parcelhop-render-bench";
    std::filesystem::create_directories(tmp);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_CACHE_HOME", tmp.c_str(), 0);
    Application::SetTargetFrameRate(-1);
    Debug::SetStream(nullptr);

    SdlBackend backend;
    SdlBackendConfig config;
    config.framePacing = false;
    config.vsync = false;
    // PARCELHOP_BENCH_MSAA=0 measures without multisampling, for comparison.
    if (const char* m = std::getenv("PARCELHOP_BENCH_MSAA")) config.msaaSamples = std::atoi(m);
    if (!backend.Init(config)) {
        state.SkipWithError("no GL context (SDL offscreen driver)");
        return;
    }
    Scene empty;
    Scene busy;
    const Counts counts = BuildBusyScene(busy, uniqueMeshes);
    const std::vector<UiQuad> ui = BuildUi();
    bool drawUi = false;
    backend.SetUiProvider([&](UiDrawList& list) {
        if (drawUi) list.quads = ui;
    });
    constexpr int kWarmup = 10, kFrames = 120;

    for (auto _ : state) {
        drawUi = false;
        TimeFrames(kWarmup, [&] { empty.RunFrame(1.0f / 60.0f, [&] { backend.Present(empty); }); });
        const double emptyMs = Median(TimeFrames(
            kFrames, [&] { empty.RunFrame(1.0f / 60.0f, [&] { backend.Present(empty); }); }));
        drawUi = true;
        TimeFrames(kWarmup, [&] { busy.RunFrame(1.0f / 60.0f, [&] { backend.Present(busy); }); });
        const double busyMs = Median(TimeFrames(
            kFrames, [&] { busy.RunFrame(1.0f / 60.0f, [&] { backend.Present(busy); }); }));
        state.counters["empty_ms"] = emptyMs;
        state.counters["busy_ms"] = busyMs;
        state.counters["ratio"] = emptyMs > 0.0 ? busyMs / emptyMs : 0.0;
    }
    // PARCELHOP_BENCH_SCREENSHOT=file.png keeps a picture of the busy frame to look at.
    if (const char* shot = std::getenv("PARCELHOP_BENCH_SCREENSHOT")) {
        backend.RequestScreenshot(shot);
        busy.RunFrame(1.0f / 60.0f, [&] { backend.Present(busy); });
    }
    const auto& s = backend.stats();
    state.counters["meshes"] = counts.meshes;
    state.counters["particles"] = double(s.particles);
    state.counters["ui_quads"] = double(ui.size());
    state.counters["mesh_draws"] = s.meshDrawCalls;
    state.counters["ui_draws"] = s.uiDrawCalls;
    state.counters["msaa"] = s.samples;
    state.SetLabel(uniqueMeshes ? "every renderer its own mesh" : "shared template meshes");
}

void BM_RenderBusyFrame(benchmark::State& state) {
    RunRenderBench(state, false);
}
void BM_RenderBusyFrameUniqueMeshes(benchmark::State& state) {
    RunRenderBench(state, true);
}

BENCHMARK(BM_RenderBusyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderBusyFrameUniqueMeshes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

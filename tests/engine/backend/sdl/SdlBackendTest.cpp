#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "content/MeshBuilder.h"
#include "content/Palette.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/math/Euler.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiDrawListCull.h"
#include "support/OffscreenGl.h"
#include "support/OffscreenWindowTest.h"

using namespace engine;
using content::Palette;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb ToRgb(glm::vec4 c) {
    return Rgb{int(c.x * 255.0f + 0.5f), int(c.y * 255.0f + 0.5f), int(c.z * 255.0f + 0.5f)};
}

int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

const Rgb kOrange{0xFF, 0x94, 0x00}, kBlue{0x02, 0x8F, 0xD0}, kRed{0xE7, 0x00, 0x14},
    kPurple{0xBE, 0x40, 0xFF}, kYellow{0xFF, 0xFD, 0x25};

// The interactive colour a pixel reads as: the nearest of the five.
Rgb NearestInteractive(Rgb p) {
    Rgb best = kOrange;
    for (Rgb c : {kOrange, kBlue, kRed, kPurple, kYellow}) {
        if (Distance(p, c) < Distance(p, best)) best = c;
    }
    return best;
}

bool Same(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string Name(Rgb c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

// Pixels of two same-sized RGBA screenshots that differ in their first `channels` channels.
std::size_t DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                            int channels = 4) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 4 <= a.size() && i + 4 <= b.size(); i += 4)
        differing += !std::equal(&a[i], &a[i] + channels, &b[i]);
    return differing;
}

// Each test runs in its own process; the offscreen driver needs no display, and Mesa's shader
// cache must not land in the real home folder.
class SdlBackendTest : public testing_support::OffscreenWindowTest<> {
  protected:
    SdlBackendTest() : OffscreenWindowTest("parcelhop-render-") {}

    Node* AddMesh(const char* name, MeshRef mesh, glm::vec3 pos, float uvOffset, float texAtten) {
        Node* n = scene_.CreateNode(name);
        n->SetPosition(pos);
        n->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        auto mat = std::make_shared<Material>();
        mat->SetTexture("_BaseMap", Palette::Texture());
        mat->SetVector("_uvOffset", glm::vec4(uvOffset, 0, 0, 0));
        mat->SetFloat("_TexAtten", texAtten);
        mat->SetColor("_BaseColor", glm::vec4(glm::vec3(Palette::kInteractiveShadowTint), 1.0f));
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
        return n;
    }

    void Frame() {
        PLATFORM_ALLOCATIONS;
        ASSERT_TRUE(backend_.PollInput());
        scene_.RunFrame(1.0f / 60.0f, [&] { backend_.Present(scene_); });
    }

    Camera* AddCamera() {
        Node* n = scene_.CreateNode("Main Camera");
        n->SetTag("MainCamera");
        n->SetPosition(glm::vec3(0.0f, 8.0f, -9.0f));
        n->SetRotation(math::EulerToQuat(glm::vec3(35.0f, 0.0f, 0.0f)));
        return n->AddComponent<Camera>();
    }

    // Pixel at a screen point (origin bottom left) of the last screenshot.
    Rgb Pixel(glm::vec2 screen) const {
        const int w = backend_.lastScreenshotWidth(), h = backend_.lastScreenshotHeight();
        const int x = std::clamp(int(screen.x), 0, w - 1);
        const int y = std::clamp(h - 1 - int(screen.y), 0, h - 1);
        const std::uint8_t* p = backend_.lastScreenshot().data() +
                                (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
        return Rgb{p[0], p[1], p[2]};
    }

    // The sky gradient's colour at a screen height, as the sky shader makes it.
    static Rgb SkyAt(float y, float height) {
        const float t = glm::smoothstep(0.0f, 1.0f, y / height);
        return ToRgb(
            glm::vec4(glm::mix(RenderSettings::skyBottomColor, RenderSettings::skyTopColor, t), 1));
    }

    Scene scene_;
};

TEST_F(SdlBackendTest, DrawsPaletteMeshesParticlesAndUiWhereTheyAre) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    ASSERT_EQ(Screen::width(), 540);
    ASSERT_EQ(Screen::height(), 960);
    Camera* cam = AddCamera();

    AddMesh("Ground", MeshPrimitives::Box({20, 1, 20}, {Palette::kMeshU, 0}), {0, -0.5f, 0},
            Palette::kSandTop.uvOffsetX, Palette::kSandTop.texAtten);
    // The five colours in canonical column order, then "_uvColorOffset" taking the place of
    // "_uvOffset": a red object whose "_uvOffset" is orange's.
    struct Cube {
        float x, z, offset, atten;
        Rgb expect;
        float colorOffset = -1.0f;
    };
    const Cube cubes[] = {
        {-3.0f, 0.0f, 0.0f, 1.0f, kOrange},
        {-1.5f, 0.0f, 0.125f, 1.0f, kBlue},
        {0.0f, 0.0f, 0.25f, 1.0f, kRed},
        {1.5f, 0.0f, 0.375f, 1.0f, kPurple},
        {3.0f, 0.0f, Palette::kYellowUvOffset, 1.0f, kYellow},
        {-1.0f, 3.0f, 0.0f, 0.7f, kOrange},
        {1.0f, 3.0f, 0.0f, Palette::kGateTemplateTexAtten, kRed, 0.25f},
    };
    const MeshRef cube = MeshPrimitives::Box({1, 1, 1}, {Palette::kMeshU, 0});
    for (const Cube& c : cubes) {
        Node* n = AddMesh("Cube", cube, {c.x, 0.5f, c.z}, c.offset, c.atten);
        if (c.colorOffset >= 0.0f)
            n->GetComponent<MeshRenderer>()->sharedMaterial()->SetVector(
                "_uvColorOffset", glm::vec4(c.colorOffset, 0, 0, 0));
    }
    Node* shadowed = AddMesh("Shadowed", cube, {-2.0f, 0.5f, -3.0f}, 0.0f, 1.0f);
    shadowed->GetComponent<MeshRenderer>()->castsBlobShadow = true;
    shadowed->GetComponent<MeshRenderer>()->blobShadowRadius = 1.4f;

    Node* sparks = scene_.CreateNode("Sparks");
    sparks->SetPosition({-2.0f, 5.0f, 8.0f});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0.0f;
    ps->main.startLifetime = 10.0f;
    ps->main.startSize = 1.5f;
    ps->main.startColor = glm::vec4(1, 0, 0, 1);
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts.push_back({0.0f, 40.0f, 1, 0.1f, 1.0f});
    ps->shape.shapeType = ParticleShape::Point;
    ps->Play();

    // A red/green checker picture and a white "text" texture with stripes of coverage, drawn
    // dark, as the UI hands them over.
    auto checker = std::make_shared<Texture>();
    checker->Resize(2, 2);
    checker->filterLinear = false;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* p = checker->At(x, y);
            const bool red = (x + y) % 2 == 0;
            p[0] = red ? 255 : 0, p[1] = red ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    auto text = std::make_shared<Texture>();
    text->Resize(8, 1);
    text->filterLinear = false;
    for (int x = 0; x < 8; ++x) {
        std::uint8_t* p = text->At(x, 0);
        p[0] = p[1] = p[2] = 255, p[3] = x % 2 ? 255 : 0;
    }
    backend_.SetUiProvider([&](UiDrawList& list) {
        UiQuad a;
        a.corners[0] = {400, 800}, a.corners[1] = {520, 800}, a.corners[2] = {520, 920},
        a.corners[3] = {400, 920};
        a.texture = checker;
        list.quads.push_back(a);
        UiQuad t;
        t.corners[0] = {20, 880}, t.corners[1] = {180, 880}, t.corners[2] = {180, 920},
        t.corners[3] = {20, 920};
        t.texture = text;
        t.color = glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
        list.quads.push_back(t);
    });

    const std::string png = (dir_ / "frame.png").string();
    backend_.RequestScreenshot(png);
    Frame();
    ASSERT_EQ(backend_.screenshotsTaken(), 1);
    ASSERT_EQ(backend_.lastScreenshotWidth(), 540);
    EXPECT_GE(backend_.stats().particles, 40u);
    EXPECT_EQ(backend_.stats().blobShadows, 1u);
    if (const char* keep = std::getenv("PARCELHOP_KEEP_SCREENSHOT"))
        SdlBackend::SavePng(keep, 540, 960, backend_.lastScreenshot());

    // Each cube's top face reads as its colour.
    for (const Cube& c : cubes) {
        const glm::vec3 s = cam->WorldToScreenPoint({c.x, 1.0f, c.z + 0.15f});
        const Rgb p = Pixel(s);
        EXPECT_TRUE(Same(NearestInteractive(p), c.expect))
            << "cube at " << c.x << "," << c.z << " reads " << Name(p) << ", wants "
            << Name(c.expect);
        EXPECT_LT(Distance(p, c.expect), 90) << Name(p) << " vs " << Name(c.expect);
    }
    // The ground is sand, darker inside the blob shadow in front of the shadowed cube.
    const Rgb sand = Pixel(cam->WorldToScreenPoint({2.5f, 0.0f, -3.0f}));
    EXPECT_LT(Distance(sand, ToRgb(Palette::ColorAt(Palette::kMeshU + Palette::kSandTop.uvOffsetX,
                                                    Palette::kSandTop.texAtten))),
              60)
        << Name(sand);
    const Rgb shade = Pixel(cam->WorldToScreenPoint({-2.0f, 0.0f, -3.75f}));
    EXPECT_LT(shade.r + shade.g + shade.b + 40, sand.r + sand.g + sand.b) << Name(shade);

    // The particle burst glows red over the sky.
    const glm::vec3 sp = cam->WorldToScreenPoint(sparks->position());
    const Rgb glow = Pixel(sp);
    const Rgb skyThere = SkyAt(sp.y, 960);
    EXPECT_GE(glow.r, 250) << Name(glow);
    EXPECT_LT(Distance(Rgb{0, glow.g, glow.b}, Rgb{0, skyThere.g, skyThere.b}), 30) << Name(glow);

    // The checker's four cells and the text stripes show.
    EXPECT_TRUE(Same(Pixel({430, 830}), Rgb{255, 0, 0})) << Name(Pixel({430, 830}));
    EXPECT_TRUE(Same(Pixel({490, 830}), Rgb{0, 255, 0})) << Name(Pixel({490, 830}));
    EXPECT_TRUE(Same(Pixel({430, 890}), Rgb{0, 255, 0})) << Name(Pixel({430, 890}));
    EXPECT_TRUE(Same(Pixel({490, 890}), Rgb{255, 0, 0})) << Name(Pixel({490, 890}));
    // Texel 1 (x 40..60) is covered, texel 0 (x 20..40) is not.
    EXPECT_LT(Distance(Pixel({50, 900}), Rgb{26, 26, 26}), 6) << Name(Pixel({50, 900}));
    EXPECT_LT(Distance(Pixel({30, 900}), SkyAt(900, 960)), 8) << Name(Pixel({30, 900}));

    // Nothing was drawn in the top middle: only the sky gradient, top to bottom of that strip.
    for (float y : {700.0f, 800.0f, 950.0f}) {
        EXPECT_LT(Distance(Pixel({270, y}), SkyAt(y, 960)), 8)
            << y << ": " << Name(Pixel({270, y}));
    }

    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(SdlBackendTest, LoweredResolutionIsScaledUpToTheWindow) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    Camera* cam = AddCamera();
    AddMesh("Cube", MeshPrimitives::Box({2, 2, 2}, {Palette::kMeshU, 0}), {0, 1, 0}, 0.125f, 1.0f);

    // A UI quad in the lowered screen's pixels covers twice as many window pixels.
    backend_.SetUiProvider([](UiDrawList& list) {
        UiQuad q;
        q.corners[0] = {10, 10}, q.corners[1] = {60, 10}, q.corners[2] = {60, 60},
        q.corners[3] = {10, 60};
        q.color = glm::vec4(1, 0, 1, 1);
        list.quads.push_back(q);
    });
    Screen::SetResolution(270, 480, false);
    backend_.RequestScreenshot("");
    Frame();

    EXPECT_EQ(backend_.renderWidth(), 270);
    EXPECT_EQ(backend_.renderHeight(), 480);
    EXPECT_EQ(Screen::width(), 270);
    ASSERT_EQ(backend_.lastScreenshotWidth(), 540);
    ASSERT_EQ(backend_.lastScreenshotHeight(), 960);
    // The camera works in the lowered pixels; the window shows twice that.
    const glm::vec3 s = cam->WorldToScreenPoint({0.0f, 2.0f, 0.2f});
    const Rgb top = Pixel(glm::vec2(s) * 2.0f);
    EXPECT_TRUE(Same(NearestInteractive(top), kBlue)) << Name(top);
    EXPECT_LT(Distance(Pixel({270, 940}), SkyAt(940, 960)), 8);
    EXPECT_TRUE(Same(Pixel({110, 110}), Rgb{255, 0, 255})) << Name(Pixel({110, 110}));
    EXPECT_FALSE(Same(Pixel({130, 130}), Rgb{255, 0, 255}));
}

// Faceted triangles are lit once per vertex instead of per pixel; the picture must not change.
// The same models drawn again with one hidden curved triangle added (a zero-area one, never
// rasterised) go the per-pixel way, and every pixel of the two frames must agree.
TEST_F(SdlBackendTest, FacetedModelsLitPerVertexLookAsLitPerPixel) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    AddCamera();
    auto curved = [](const MeshRef& faceted) {
        auto m = std::make_shared<Mesh>(*faceted);
        auto v = m->vertices();
        auto n = m->normals();
        auto uv = m->uv();
        auto c = m->colors();
        const auto first = static_cast<std::uint32_t>(v.size());
        for (glm::vec3 normal : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
            v.push_back(v.front());
            n.push_back(normal);
            uv.push_back(uv.front());
            if (!c.empty()) c.push_back(c.front());
        }
        m->SetVertices(v);
        m->SetNormals(n);
        m->SetUVs(uv);
        if (!c.empty()) m->SetColors(c);
        auto tris = m->GetTriangles(0);
        tris.insert(tris.end(), {first, first + 1, first + 2});
        m->SetTriangles(tris, 0);
        return MeshRef(m);
    };
    // Palette cubes turned to show three faces in different light, one of them tinted per
    // corner (lit per vertex but not one colour per face), and a plain-coloured slab.
    const MeshRef cube = MeshPrimitives::Box({1.4f, 1.4f, 1.4f}, {Palette::kMeshU, 0});
    auto tinted = std::make_shared<Mesh>(*cube);
    std::vector<glm::vec4> colors;
    for (std::size_t i = 0; i < tinted->vertices().size(); ++i)
        colors.push_back(glm::vec4(0.6f + 0.4f * float(i % 3) / 2.0f, 1.0f, 0.8f, 1.0f));
    tinted->SetColors(colors);
    const MeshRef faceted[] = {cube, tinted, MeshPrimitives::Box({6, 0.3f, 3})};
    std::vector<MeshFilter*> filters;
    const glm::vec3 at[] = {{-1.8f, 0.7f, 0.0f}, {1.8f, 0.7f, 0.5f}, {0.0f, -0.15f, -1.0f}};
    for (int i = 0; i < 3; ++i) {
        Node* n = AddMesh("Model", faceted[i], at[i], 0.125f * float(i), 1.0f);
        n->SetRotation(math::EulerToQuat({0.0f, 30.0f + 25.0f * float(i), 0.0f}));
        filters.push_back(n->GetComponent<MeshFilter>());
    }
    filters[2]->node()->GetComponent<MeshRenderer>()->sharedMaterial()->SetTexture("_BaseMap",
                                                                                   nullptr);

    backend_.RequestScreenshot("");
    Frame();
    ASSERT_EQ(backend_.lastScreenshotWidth(), 540);
    EXPECT_EQ(backend_.stats().meshDrawCalls, 3);
    EXPECT_EQ(backend_.stats().perPixelMeshDrawCalls, 0);
    const std::vector<std::uint8_t> perVertex = backend_.lastScreenshot();

    for (int i = 0; i < 3; ++i)
        filters[static_cast<std::size_t>(i)]->SetSharedMesh(curved(faceted[i]));
    backend_.RequestScreenshot("");
    Frame();
    EXPECT_EQ(backend_.stats().perPixelMeshDrawCalls, 3);
    const std::vector<std::uint8_t>& perPixel = backend_.lastScreenshot();
    ASSERT_EQ(perPixel.size(), perVertex.size());

    int worst = 0;
    std::size_t modelPixels = 0;
    const Rgb sky = SkyAt(480, 960);
    for (std::size_t i = 0; i < perPixel.size(); i += 4) {
        for (std::size_t k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(int(perPixel[i + k]) - int(perVertex[i + k])));
        const int y = 959 - int(i / 4 / 540);
        const Rgb p{perPixel[i], perPixel[i + 1], perPixel[i + 2]};
        if (y > 470 && y < 490 && Distance(p, sky) > 20) ++modelPixels;
    }
    EXPECT_LE(worst, 1) << "largest difference of one colour channel";
    EXPECT_GT(modelPixels, 1000u) << "the models are in the picture";
}

// Overlay pictures shown texel for pixel are sampled nearest, scaled ones stay filtered: the
// first keeps every texel on its own pixel, the second still blends between texels.
TEST_F(SdlBackendTest, OverlayPicturesKeepTheirTexelsWhetherShownOneToOneOrScaled) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    auto stripes = std::make_shared<Texture>();
    stripes->Resize(4, 1);
    stripes->filterLinear = true;
    const Rgb texel[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int x = 0; x < 4; ++x) {
        std::uint8_t* p = stripes->At(x, 0);
        p[0] = std::uint8_t(texel[x].r), p[1] = std::uint8_t(texel[x].g);
        p[2] = std::uint8_t(texel[x].b), p[3] = 255;
    }
    backend_.SetUiProvider([&](UiDrawList& list) {
        auto quad = [&](float x, float y, float w, float h) {
            UiQuad q;
            q.corners[0] = {x, y}, q.corners[1] = {x + w, y}, q.corners[2] = {x + w, y + h},
            q.corners[3] = {x, y + h};
            q.texture = stripes;
            list.quads.push_back(q);
        };
        quad(100, 100, 4, 1);   // one to one
        quad(100, 200, 40, 4);  // ten times as wide
    });
    backend_.RequestScreenshot("");
    Frame();
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(Same(Pixel({100.5f + float(x), 100.5f}), texel[x]))
            << x << ": " << Name(Pixel({100.5f + float(x), 100.5f}));
    // Halfway between the centres of texels 0 and 1 (x 105 and 115) red and green mix.
    const Rgb between = Pixel({110.5f, 201.5f});
    EXPECT_GT(between.r, 60) << Name(between);
    EXPECT_GT(between.g, 60) << Name(between);
}

// Quads that later opaque ones hide are left out or cut around them, and stretched one-colour
// parts of pictures drawn plain: the picture is the same to the last bit as with every quad
// drawn, over a scene and its sky, with edges off the pixel grid and tilted quads among them.
TEST_F(SdlBackendTest, OverlayQuadsHiddenUnderOpaqueOnesAreLeftOutWithoutChangingAPixel) {
    // A 12 x 12 panel: white inside, a soft grey rim two texels wide.
    auto panel = std::make_shared<Texture>();
    panel->Resize(12, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const int rim = std::min({x, y, 11 - x, 11 - y});
            std::uint8_t* p = panel->At(x, y);
            p[0] = p[1] = p[2] = rim < 2 ? std::uint8_t(120 + rim * 60) : 255;
            p[3] = rim == 0 ? 90 : 255;
        }
    }
    // 64 x 64: white inside, a rim fading out over its outer 8 texels.
    auto softPanel = std::make_shared<Texture>();
    softPanel->Resize(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int rim = std::min({x, y, 63 - x, 63 - y});
            std::uint8_t* p = softPanel->At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = rim < 8 ? std::uint8_t(rim * 30) : 255;
        }
    }
    const auto quad = [](float x0, float y0, float x1, float y1, glm::vec4 color,
                         TextureRef t = nullptr, glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1}) {
        UiQuad q;
        q.corners[0] = {x0, y0}, q.corners[1] = {x1, y0}, q.corners[2] = {x1, y1},
        q.corners[3] = {x0, y1};
        q.color = color, q.texture = std::move(t), q.uvMin = uv0, q.uvMax = uv1;
        return q;
    };
    const auto fill = [&](UiDrawList& list) {
        list.quads.push_back(quad(0, 0, 540, 960, {0.08f, 0.08f, 0.08f, 0.85f}));
        // Under the panel: a picture, a tilted plate and a translucent strip sticking out.
        list.quads.push_back(quad(120.5f, 300.25f, 200.5f, 380.25f, {1, 1, 1, 1}, panel));
        UiQuad tilted = quad(250, 400, 330, 470, {0.9f, 0.2f, 0.1f, 0.7f});
        for (glm::vec2& c : tilted.corners)
            c = glm::vec2(290, 435) +
                glm::mat2(0.996f, 0.087f, -0.087f, 0.996f) * (c - glm::vec2(290, 435));
        list.quads.push_back(tilted);
        list.quads.push_back(quad(40.3f, 500.6f, 500.7f, 540.2f, {0.1f, 0.6f, 0.9f, 0.5f}));
        // The panel sliced in nine, its corners four texels, on fractional pixel edges.
        const float xs[4] = {70.25f, 90.25f, 470.75f, 490.75f};
        const float ys[4] = {225.5f, 245.5f, 695.5f, 715.5f};
        const float us[4] = {0.0f, 4.0f / 12.0f, 8.0f / 12.0f, 1.0f};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                list.quads.push_back(quad(xs[i], ys[j], xs[i + 1], ys[j + 1],
                                          {1.0f, 0.98f, 0.94f, 1.0f}, panel, {us[i], us[j]},
                                          {us[i + 1], us[j + 1]}));
            }
        }
        // A second panel on whole pixels, its 24-texel corners shown at half size: the opaque
        // inside of each edge is drawn plain and the edge clipped to its rim.
        const float bx[4] = {300, 312, 500, 512}, by[4] = {40, 52, 200, 212};
        const float bu[4] = {0.0f, 24.0f / 64.0f, 40.0f / 64.0f, 1.0f};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                list.quads.push_back(quad(bx[i], by[j], bx[i + 1], by[j + 1],
                                          {1.0f, 0.98f, 0.94f, 1.0f}, softPanel, {bu[i], bu[j]},
                                          {bu[i + 1], bu[j + 1]}));
            }
        }
        // On the panel: plain cells, one in a colour halfway between two 8-bit steps, a
        // stretched white part tinted so, and translucent shapes over them.
        list.quads.push_back(quad(130.5f, 466, 185.5f, 514, {1.0f, 0.3f, 0.2f, 1.0f}));
        list.quads.push_back(quad(185.5f, 466, 260.5f, 514, {0.3f, 0.5f, 1.0f, 1.0f}, panel,
                                  glm::vec2(5.0f / 12.0f), glm::vec2(7.0f / 12.0f)));
        list.quads.push_back(quad(150, 480, 240, 500, {0, 0, 0, 0.4f}));
        list.quads.push_back(quad(100.4f, 600.6f, 440.6f, 660.4f, {0.2f, 0.7f, 0.3f, 1.0f}));
        list.quads.push_back(quad(20, 620, 520, 640, {1.0f, 1.0f, 0.0f, 0.35f}));
    };
    {
        UiDrawList list;
        fill(list);
        const std::size_t listed = list.quads.size();
        CullUiDrawList(list);
        ASSERT_NE(list.quads.size(), listed) << "the list must give the cull something to do";
        EXPECT_TRUE(std::any_of(list.quads.begin(), list.quads.end(), [](const UiQuad& q) {
            return q.clip.z > q.clip.x;
        })) << "an edge must be clipped to its rim";
    }
    std::vector<std::vector<std::uint8_t>> shots;
    for (bool cull : {false, true}) {
        SdlBackendConfig config;
        config.cullHiddenUi = cull;
        if (!Open(config))
            GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
        if (scene_.FindRoot("Main Camera") == nullptr) {
            AddCamera();
            AddMesh("Ground", MeshPrimitives::Box({20, 1, 20}, {Palette::kMeshU, 0}), {0, -0.5f, 0},
                    0.0f, 1.0f);
            AddMesh("Cube", MeshPrimitives::Box({2, 2, 2}, {Palette::kMeshU, 0}), {0, 1, 0}, 0.125f,
                    1.0f);
        }
        backend_.SetUiProvider(fill);
        backend_.RequestScreenshot("");
        Frame();
        shots.push_back(backend_.lastScreenshot());
    }
    ASSERT_EQ(shots[0].size(), shots[1].size());
    EXPECT_EQ(DifferingPixels(shots[0], shots[1]), 0u);
}

// A fading opaque picture in white is blended with the fade as the blend's constant: the
// pixels are those of the same picture drawn the general way (its twin with one translucent
// texel in a corner, compared away from it), shown texel for pixel and stretched alike.
TEST_F(SdlBackendTest, FadingOpaquePicturesLookAsBlendedTheGeneralWay) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    const auto picture = [](int size, std::uint8_t cornerAlpha) {
        auto t = std::make_shared<Texture>();
        t->Resize(size, size);
        t->filterLinear = true;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                std::uint8_t* p = t->At(x, y);
                p[0] = std::uint8_t(x * 251 / size), p[1] = std::uint8_t(y * 239 / size),
                p[2] = std::uint8_t((x * 7 + y * 13) % 256), p[3] = 255;
            }
        }
        t->At(0, 0)[3] = cornerAlpha;
        return t;
    };
    AddCamera();
    AddMesh("Cube", MeshPrimitives::Box({2, 2, 2}, {Palette::kMeshU, 0}), {0, 1, 0}, 0.125f, 1.0f);
    std::vector<std::vector<std::uint8_t>> shots;
    for (std::uint8_t cornerAlpha : {std::uint8_t(255), std::uint8_t(254)}) {
        const TextureRef stretched = picture(16, cornerAlpha), oneToOne = picture(200, cornerAlpha);
        backend_.SetUiProvider([&](UiDrawList& list) {
            auto quad = [&](float x0, float y0, float x1, float y1, TextureRef t, float alpha) {
                UiQuad q;
                q.corners[0] = {x0, y0}, q.corners[1] = {x1, y0}, q.corners[2] = {x1, y1},
                q.corners[3] = {x0, y1};
                q.texture = std::move(t);
                q.color = {1.0f, 1.0f, 1.0f, alpha};
                list.quads.push_back(q);
            };
            quad(0, 0, 540, 960, stretched, 0.37f);
            quad(300, 600, 500, 800, oneToOne, 0.61f);
            quad(40, 300, 240, 500, oneToOne, 0.5f);
        });
        backend_.RequestScreenshot("");
        Frame();
        shots.push_back(backend_.lastScreenshot());
    }
    ASSERT_EQ(shots[0].size(), shots[1].size());
    const int w = backend_.lastScreenshotWidth(), h = backend_.lastScreenshotHeight();
    std::size_t differing = 0, compared = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Screen rows run top down: away from the translucent texels at the bottom left
            // of each picture.
            const int up = h - 1 - y;
            if ((x < 100 && up < 100) || (x >= 300 && x < 310 && up >= 600 && up < 610) ||
                (x >= 40 && x < 50 && up >= 300 && up < 310))
                continue;
            const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            ++compared;
            differing += !std::equal(&shots[0][i], &shots[0][i] + 3, &shots[1][i]);
        }
    }
    EXPECT_GT(compared, std::size_t(w * h / 2));
    EXPECT_EQ(differing, 0u);
}

// Under an opaque picture covering the whole screen (the loading screen) the scene is not drawn
// after its first frame, and the screen is the same to the last bit as with nothing under the
// picture; a picture with one translucent texel, faded a little, or a pixel short of an edge
// leaves the scene drawn.
TEST_F(SdlBackendTest, SceneUnderAnOpaqueScreenCoveringPictureIsLeftOut) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    const auto picture = [](std::uint8_t cornerAlpha) {
        auto t = std::make_shared<Texture>();
        t->Resize(16, 16);
        t->filterLinear = true;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                std::uint8_t* p = t->At(x, y);
                p[0] = std::uint8_t(x * 16), p[1] = std::uint8_t(y * 16),
                p[2] = std::uint8_t((x ^ y) * 16), p[3] = 255;
            }
        }
        t->At(15, 15)[3] = cornerAlpha;
        return t;
    };
    struct Case {
        const char* what;
        TextureRef texture;
        float alpha;
        float top;  // of the screen's 960
        bool hidden;
        bool cubeDrawn;  // a scene that is drawn still leaves out a mesh wholly under the quad
    };
    const Case cases[] = {
        {"an opaque picture", picture(255), 1.0f, 960.0f, true, false},
        {"a plain opaque quad", nullptr, 1.0f, 960.0f, true, false},
        {"one texel translucent", picture(254), 1.0f, 960.0f, false, true},
        {"faded a little", picture(255), 0.999f, 960.0f, false, true},
        {"a pixel short of the top", picture(255), 1.0f, 959.0f, false, false},
    };
    Camera* cam = AddCamera();
    AddMesh("Cube", MeshPrimitives::Box({2, 2, 2}, {Palette::kMeshU, 0}), {0, 1, 0}, 0.125f, 1.0f);
    for (const Case& c : cases) {
        backend_.SetUiProvider([&](UiDrawList& list) {
            UiQuad q;
            q.corners[0] = {0, 0}, q.corners[1] = {540, 0}, q.corners[2] = {540, c.top},
            q.corners[3] = {0, c.top};
            q.texture = c.texture;
            q.color = {0.9f, 1.0f, 0.8f, c.alpha};
            list.quads.push_back(q);
            // Drawn over it, as the title is over the loading picture.
            q.corners[0] = {100, 400}, q.corners[1] = {300, 400}, q.corners[2] = {300, 600},
            q.corners[3] = {100, 600};
            q.texture = nullptr;
            q.color = {1.0f, 0.5f, 0.0f, 0.5f};
            list.quads.push_back(q);
        });
        cam->node()->SetActive(true);
        Frame();
        // A new scene is drawn once even under a cover, its shaders made ready for the frame
        // it shows in.
        if (&c == cases) {
            EXPECT_FALSE(backend_.stats().sceneHidden);
            EXPECT_GT(backend_.stats().meshDrawCalls, 0);
        }
        backend_.RequestScreenshot("");
        Frame();
        EXPECT_EQ(backend_.stats().sceneHidden, c.hidden) << c.what;
        EXPECT_EQ(backend_.stats().meshDrawCalls > 0, c.cubeDrawn) << c.what;
        if (!c.hidden) continue;
        const std::vector<std::uint8_t> over = backend_.lastScreenshot();
        cam->node()->SetActive(false);
        backend_.RequestScreenshot("");
        Frame();
        ASSERT_EQ(over.size(), backend_.lastScreenshot().size());
        EXPECT_EQ(DifferingPixels(over, backend_.lastScreenshot()), 0u) << c.what;
    }
}

// A sea filling the view hides the sky, which is then not drawn; seen from below (its back,
// culled) or not filling the view, the sky shows as ever.
TEST_F(SdlBackendTest, SkyIsLeftOutOnlyWhereASeaFillsTheView) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    Camera* cam = AddCamera();
    Node* sea = AddMesh("Sea", MeshPrimitives::Plane({800, 800}), {0, -0.9f, 150}, 0.0f, 1.0f);
    sea->GetComponent<MeshRenderer>()->sharedMaterial()->SetTexture("_BaseMap", nullptr);
    struct Case {
        const char* what;
        glm::vec3 camera;
        float pitch;
        bool skyShows;
    };
    const Case cases[] = {
        {"looking down on the sea", {0, 8, -9}, 35.0f, false},
        {"the horizon in view", {0, 8, -9}, 5.0f, true},
        {"under the sea looking up", {0, -5, -9}, -35.0f, true},
        {"past the sea's edge", {0, 8, -300}, 35.0f, true},
    };
    for (const Case& c : cases) {
        cam->node()->SetPosition(c.camera);
        cam->node()->SetRotation(math::EulerToQuat({c.pitch, 0.0f, 0.0f}));
        backend_.RequestScreenshot("");
        Frame();
        EXPECT_EQ(backend_.stats().skyDraws, c.skyShows ? 1 : 0) << c.what;
        // Where the sky is left out the sea covers the whole picture; elsewhere some of the
        // middle column is sky.
        int skyPixels = 0;
        for (int y = 2; y < 960; y += 4)
            skyPixels += Distance(Pixel({270, float(y)}), SkyAt(float(y), 960)) < 8;
        EXPECT_EQ(skyPixels > 0, c.skyShows) << c.what << ": " << skyPixels;
    }
}

// A plain sea under the whole view, with everything else above it, is the clear colour
// instead of a layer of shaded pixels: the picture must be the one the sea drawn as a mesh
// gives, which a box sunk under it forces (the sea hides the box, so the picture is the same).
// Level and tilted (its light at another angle to the surface), and under a lit and an unlit
// material.
TEST_F(SdlBackendTest, PlainSeaIsTheClearColourOnlyWhereItHidesNothing) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    AddCamera();
    Node* sea = AddMesh("Sea", MeshPrimitives::Plane({800, 800}), {0, -0.9f, 150}, 0.0f, 1.0f);
    Material& water = *sea->GetComponent<MeshRenderer>()->sharedMaterial();
    water.SetTexture("_BaseMap", nullptr);
    water.SetColor("_BaseColor", glm::vec4(0.28f, 0.80f, 0.86f, 1.0f));
    // Soft ramps with the sea's light inside both, so that every term of the colour counts.
    water.SetFloat("_RampOffset", 0.4f);
    water.SetFloat("_RampSmoothness", 0.5f);
    AddMesh("Island", MeshPrimitives::Box({6, 1, 6}, {Palette::kMeshU, 0}), {0, 0, 4}, 0.0f, 1.0f);
    Node* sunk = AddMesh("Sunk", MeshPrimitives::Box({2, 1, 2}, {Palette::kMeshU, 0}), {-3, -3, 8},
                         0.125f, 1.0f);
    struct Case {
        const char* what;
        float tilt;
        const char* shader;
    };
    const Case cases[] = {
        {"level sea", 0.0f, "Toon"},
        {"tilted sea", 4.0f, "Toon"},
        {"unlit sea", 0.0f, "Unlit"},
    };
    for (const Case& c : cases) {
        sea->SetRotation(math::EulerToQuat({0.0f, 0.0f, c.tilt}));
        water.SetShader(c.shader);
        std::vector<std::vector<std::uint8_t>> shots;
        for (bool sunkShows : {false, true}) {
            sunk->SetActive(sunkShows);
            backend_.RequestScreenshot("");
            Frame();
            EXPECT_EQ(backend_.stats().backdropClears, sunkShows ? 0 : 1) << c.what;
            EXPECT_EQ(backend_.stats().skyDraws, 0) << c.what;
            shots.push_back(backend_.lastScreenshot());
        }
        ASSERT_EQ(shots[0].size(), shots[1].size());
        EXPECT_EQ(DifferingPixels(shots[0], shots[1], 3), 0u) << c.what;
        // The sea shows around the island, in its own colour, not the clear of the last frame.
        const Rgb water0 = Pixel({20, 300});
        EXPECT_GT(int(water0.b), int(water0.r) + 60) << c.what;
    }
}

TEST_F(SdlBackendTest, EventsReachInputAndScreen) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    EXPECT_EQ(Screen::dpi(), Screen::kDefaultDpi);  // the offscreen display cannot tell
    EXPECT_EQ(Screen::safeArea().height, 960.0f);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = SDL_MOUSE_TOUCHID;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    SDL_PushEvent(&finger);
    ASSERT_TRUE(backend_.PollInput());
    EXPECT_TRUE(Input::GetKeyDown(Key::Left));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Up));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(135, 240));

    ASSERT_TRUE(backend_.PollInput());
    EXPECT_FALSE(Input::GetKeyDown(Key::Left));  // a press lasts one frame
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(backend_.PollInput());
}

}  // namespace

// A sliced picture shrunk a whole number of times, on whole and half pixels, is drawn from a
// copy sampled nearest or as plain strips; the same picture in a texture too big for those
// copies is filtered as always. The two agree to the 8-bit rounding of the filter.
TEST_F(SdlBackendTest, ShrunkSlicedPicturesLookAsFiltered) {
    // 40 x 40: a soft-edged, tinted panel over a fading shadow, uneven so every texel counts.
    const auto paint = [](Texture& t, int size) {
        t.Resize(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int sx = std::min(x, 39), sy = std::min(y, 39);  // edges repeated
                const int rim = std::min({sx, sy, 39 - sx, 39 - sy});
                std::uint8_t* p = t.At(x, y);
                p[0] = std::uint8_t(200 + rim * 3);
                p[1] = std::uint8_t(255 - rim);
                p[2] = std::uint8_t(180 + (sx * 7 + sy * 3) % 50 * (rim < 16 ? 1 : 0));
                p[3] = rim < 16 ? std::uint8_t(rim * 15 + (sx % 3) * 5) : 255;
            }
        }
    };
    auto small = std::make_shared<Texture>();
    paint(*small, 40);
    auto big = std::make_shared<Texture>();
    paint(*big, 300);  // past the size that gets copies: filtered as before
    std::vector<std::vector<std::uint8_t>> shots;
    for (const TextureRef& t : {small, big}) {
        const float k = 40.0f / float(t->width);
        const auto fill = [&, t, k](UiDrawList& list) {
            // Left: corners of 16 texels shown at 8 px on whole pixels; right: on half pixels.
            for (const glm::vec2 at : {glm::vec2{40, 40}, glm::vec2{300.5f, 60.5f}}) {
                const float xs[4] = {at.x, at.x + 8, at.x + 150, at.x + 158};
                const float ys[4] = {at.y, at.y + 8, at.y + 90, at.y + 98};
                const float us[4] = {0.0f, 16.0f * k / 40.0f, 24.0f * k / 40.0f, k};
                for (int j = 0; j < 3; ++j) {
                    for (int i = 0; i < 3; ++i) {
                        UiQuad q;
                        q.corners[0] = {xs[i], ys[j]}, q.corners[1] = {xs[i + 1], ys[j]};
                        q.corners[2] = {xs[i + 1], ys[j + 1]}, q.corners[3] = {xs[i], ys[j + 1]};
                        q.uvMin = {us[i], us[j]};
                        q.uvMax = {us[i + 1], us[j + 1]};
                        q.color = {0.9f, 0.6f, 1.0f, 0.8f};
                        q.texture = t;
                        list.quads.push_back(q);
                    }
                }
            }
        };
        if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
        backend_.SetUiProvider(fill);
        backend_.RequestScreenshot("");
        Frame();
        shots.push_back(backend_.lastScreenshot());
    }
    ASSERT_EQ(shots[0].size(), shots[1].size());
    int worst = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shots[0].size(); ++i) {
        const int d = std::abs(int(shots[0][i]) - int(shots[1][i]));
        worst = std::max(worst, d);
        differing += d != 0;
    }
    EXPECT_LE(worst, 2) << differing << " channels differ";
}

// Flat faces turned away from every ray of the view are left out of the draw instead of being
// culled by the driver. Leaving out one that shows would leave a hole: bevelled boxes in many
// turns (upside down, mirrored, one batch of several turns) are drawn from in front, from
// behind and from below, once as they are and once with normals a hair longer (the same
// light, but no face taken for a box direction, so every triangle goes to the driver), and
// every pixel must agree.
TEST_F(SdlBackendTest, FacesLeftOutAsTurnedAwayAreOnlyThoseCullingDrops) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    Camera* cam = AddCamera();
    content::MeshBuilder b;
    b.AddBevelledBox({0, 0, 0}, {1.2f, 0.8f, 1.0f}, 0.15f);
    const MeshRef box = b.Build("Box");
    // The same box with normals a hair longer: the same light, but no face taken for a box
    // direction, so every triangle goes to the driver.
    const auto ungrouped = [](const MeshRef& m) {
        auto copy = std::make_shared<Mesh>(*m);
        std::vector<glm::vec3> normals = copy->normals();
        for (glm::vec3& n : normals)
            n *= 1.01f;
        copy->SetNormals(normals);
        return MeshRef(copy);
    };

    struct Placed {
        glm::vec3 at, euler, scale;
        int mesh;  // boxes of one mesh are drawn as one batch
    };
    const Placed placed[] = {
        {{-2.5f, 0.5f, 0.0f}, {0, 0, 0}, {1, 1, 1}, 0},
        {{0.0f, 0.5f, 0.0f}, {0, 180, 0}, {1, 1, 1}, 1},
        {{2.5f, 0.5f, 0.0f}, {0, 90, 0}, {1, 1, 1}, 2},
        {{-2.5f, 0.5f, 3.0f}, {180, 0, 0}, {1, 1, 1}, 3},
        {{0.0f, 0.5f, 3.0f}, {30, 45, 20}, {1, 1, 1}, 4},
        {{2.5f, 0.5f, 3.0f}, {0, 0, 0}, {-1, 1, 1}, 5},
        {{-1.5f, 2.5f, 1.5f}, {-60, 0, 0}, {1, 2, 1}, 6},
        {{1.5f, 2.5f, 1.5f}, {0, 0, 0}, {1, 1, 1}, 6},
    };
    std::vector<MeshRef> trimmedMeshes, wholeMeshes;
    for (int m = 0; m < 7; ++m) {
        trimmedMeshes.push_back(std::make_shared<Mesh>(*box));
        wholeMeshes.push_back(ungrouped(box));
    }
    std::vector<std::pair<MeshFilter*, int>> filters;
    for (const Placed& p : placed) {
        Node* n = AddMesh("Box", box, p.at, 0.125f, 1.0f);
        n->SetRotation(math::EulerToQuat(p.euler));
        n->SetLocalScale(p.scale);
        filters.push_back({n->GetComponent<MeshFilter>(), p.mesh});
    }
    struct View {
        glm::vec3 at, euler;
    };
    const View views[] = {{{0.0f, 8.0f, -9.0f}, {35, 0, 0}},
                          {{0.0f, 6.0f, 12.0f}, {25, 180, 0}},
                          {{1.0f, -4.0f, -6.0f}, {-30, 10, 0}}};
    for (const View& v : views) {
        cam->node()->SetPosition(v.at);
        cam->node()->SetRotation(math::EulerToQuat(v.euler));
        for (auto [f, m] : filters)
            f->SetSharedMesh(trimmedMeshes[static_cast<std::size_t>(m)]);
        backend_.RequestScreenshot("");
        Frame();
        const std::vector<std::uint8_t> trimmed = backend_.lastScreenshot();
        for (auto [f, m] : filters)
            f->SetSharedMesh(wholeMeshes[static_cast<std::size_t>(m)]);
        backend_.RequestScreenshot("");
        Frame();
        const std::vector<std::uint8_t>& whole = backend_.lastScreenshot();
        ASSERT_EQ(trimmed.size(), whole.size());
        EXPECT_EQ(DifferingPixels(whole, trimmed, 3), 0u)
            << "view from " << v.at.x << ", " << v.at.y << ", " << v.at.z;
    }
}

// A mesh whose whole picture lies under the overlay's opaque quads, even a panel cut into
// pieces, is not drawn, and the picture is the one without it; a mesh that shows past them, or
// under a quad that lets any of it through, is drawn as ever.
TEST_F(SdlBackendTest, MeshesWhollyUnderOpaqueOverlayQuadsAreLeftOutWithoutChangingAPixel) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    AddCamera();
    Node* cube =
        AddMesh("Cube", MeshPrimitives::Box({2, 2, 2}, {Palette::kMeshU, 0}), {0, 1, 0}, 0.125f, 1);
    // The cube's picture: where the first frame differs from the sky.
    std::vector<glm::vec4> quads;
    float alphaOfFirst = 1.0f;
    backend_.SetUiProvider([&](UiDrawList& list) {
        for (const glm::vec4& r : quads) {
            UiQuad q;
            q.corners[0] = {r.x, r.y}, q.corners[1] = {r.z, r.y}, q.corners[2] = {r.z, r.w},
            q.corners[3] = {r.x, r.w};
            q.color = {0.9f, 0.85f, 0.7f, &r == &quads.front() ? alphaOfFirst : 1.0f};
            list.quads.push_back(q);
        }
    });
    backend_.RequestScreenshot("");
    Frame();
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            if (Distance(Pixel({float(x), float(y)}), SkyAt(float(y), 960)) > 8) {
                lo = glm::min(lo, glm::vec2(x, y));
                hi = glm::max(hi, glm::vec2(x + 1, y + 1));
            }
    ASSERT_LT(lo.x, hi.x);
    const float mid = std::floor((lo.x + hi.x) * 0.5f);
    struct Case {
        const char* what;
        std::vector<glm::vec4> quads;
        float alphaOfFirst;
        bool drawn;
    };
    const Case cases[] = {
        {"one quad round it", {{lo.x - 8, lo.y - 8, hi.x + 8, hi.y + 8}}, 1.0f, false},
        {"a panel in two halves and a strip",
         {{lo.x - 8, lo.y - 8, mid, hi.y + 8},
          {mid, lo.y - 8, hi.x + 8, mid},
          {mid, mid, hi.x + 8, hi.y + 8}},
         1.0f,
         false},
        {"a quad short of its top", {{lo.x - 8, lo.y - 8, hi.x + 8, hi.y - 3}}, 1.0f, true},
        {"halves with a gap",
         {{lo.x - 8, lo.y - 8, mid - 1, hi.y + 8}, {mid, lo.y - 8, hi.x + 8, hi.y + 8}},
         1.0f,
         true},
        {"a translucent quad round it", {{lo.x - 8, lo.y - 8, hi.x + 8, hi.y + 8}}, 0.999f, true},
    };
    for (const Case& c : cases) {
        quads = c.quads;
        alphaOfFirst = c.alphaOfFirst;
        cube->SetActive(true);
        backend_.RequestScreenshot("");
        Frame();
        EXPECT_EQ(backend_.stats().meshDrawCalls > 0, c.drawn) << c.what;
        if (c.drawn) continue;
        const std::vector<std::uint8_t> over = backend_.lastScreenshot();
        cube->SetActive(false);
        backend_.RequestScreenshot("");
        Frame();
        ASSERT_EQ(over.size(), backend_.lastScreenshot().size());
        EXPECT_EQ(DifferingPixels(over, backend_.lastScreenshot()), 0u) << c.what;
    }
}

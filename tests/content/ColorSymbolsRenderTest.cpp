// What a player sees of the five colours: every coloured object rendered in each of them, read
// back from the pixels in colour and in greyscale.
#ifdef PARCELHOP_HAVE_SDL

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/CoasterPieces.h"
#include "content/PrefabRegistry.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/input/Screen.h"
#include "engine/math/Euler.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "flow/HelperMethods.h"
#include "objects/BridgeController.h"
#include "objects/GateController.h"
#include "objects/PaintCanController.h"
#include "objects/SwitchController.h"
#include "player/PlayerController.h"
#include "support/OffscreenGl.h"
#include "support/OffscreenWindowTest.h"

namespace {

constexpr int kColorCount = 5;
constexpr InteractiveColors kColors[kColorCount] = {
    InteractiveColors::orange, InteractiveColors::blue, InteractiveColors::red,
    InteractiveColors::purple, InteractiveColors::yellow};
const char* const kColorNames[kColorCount] = {"orange", "blue", "red", "purple", "yellow"};

struct Rgb {
    int r, g, b;
};
constexpr Rgb kTrue[kColorCount] = {{0xFF, 0x94, 0x00},
                                    {0x02, 0x8F, 0xD0},
                                    {0xE7, 0x00, 0x14},
                                    {0xBE, 0x40, 0xFF},
                                    {0xFF, 0xFD, 0x25}};

int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Luma as a greyscale photo or a colour-blind simulation's worst case would keep it.
int Grey(Rgb c) {
    return (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000;
}

// A pixel that is one of the five colours in some shade: saturated, and much closer to that
// colour's hue than to any other's once brightness is taken out.
int InteractiveIndex(Rgb p) {
    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    if (hi < 60 || hi - lo < 90) return -1;
    int best = -1, bestD = 1 << 30, secondD = 1 << 30;
    for (int k = 0; k < kColorCount; ++k) {
        // Compare chromaticity: both scaled to the same brightest channel.
        const Rgb t = kTrue[k];
        const int th = std::max({t.r, t.g, t.b});
        const Rgb s{p.r * th / hi, p.g * th / hi, p.b * th / hi};
        const int d = Distance(s, t);
        if (d < bestD) {
            secondD = bestD;
            bestD = d;
            best = k;
        } else if (d < secondD) {
            secondD = d;
        }
    }
    return bestD < 120 && secondD > bestD + 60 ? best : -1;
}

/// One coloured object: how to make it, and how to give it a colour.
struct Kind {
    const char* name;
    std::function<engine::Node*(engine::Scene&, engine::Node* level, const content::PrefabRegistry&,
                                InteractiveColors)>
        make;
    glm::vec3 look;  // where on the object the camera looks
};

engine::Node* Make(const content::PrefabRegistry& prefabs, const char* name, engine::Scene& s,
                   engine::Node* level) {
    return prefabs.Get(name)->Instantiate(s, level);
}

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"gate",
         [](auto& s, auto* level, auto& p, InteractiveColors c) {
             engine::Node* n = Make(p, "gate", s, level);
             n->GetComponent<GateController>()->gateColor = c;
             return n;
         },
         {0, 0.45f, 0}},
        {"paint can",
         [](auto& s, auto* level, auto& p, InteractiveColors c) {
             engine::Node* n = Make(p, "paintCan", s, level);
             n->GetComponent<PaintCanController>()->paintCanColor = c;
             return n;
         },
         {0, 0.3f, 0}},
        {"switch sign",
         [](auto& s, auto* level, auto& p, InteractiveColors c) {
             engine::Node* n = Make(p, "interactiveSwitch", s, level);
             n->GetComponent<SwitchController>()->switchColor = c;
             return n;
         },
         {0, 0.7f, 0}},
        // A package takes the courier's colour.
        {"package",
         [](auto& s, auto* level, auto& p, InteractiveColors) {
             return Make(p, "package", s, level);
         },
         {0, 0.2f, 0}},
        {"bridge end",
         [](auto& s, auto* level, auto& p, InteractiveColors c) {
             engine::Node* n = Make(p, "bridge", s, level);
             n->GetComponent<BridgeController>()->bridgeColor = c;
             return n;
         },
         {0, 0, 0}},
        {"corner bridge",
         [](auto& s, auto* level, auto& p, InteractiveColors c) {
             engine::Node* n = Make(p, "cornerBridge", s, level);
             n->GetComponent<BridgeController>()->bridgeColor = c;
             return n;
         },
         {0, 0, 0}},
        {"straight bridge",
         [](auto& s, auto* level, auto& p, InteractiveColors c) {
             engine::Node* n = Make(p, "bridgeStraight3", s, level);
             n->GetComponent<BridgeController>()->bridgeColor = c;
             return n;
         },
         {0, 0, 0}},
        // The courier himself: his head and the badge on his back.
        {"courier",
         [](auto&, auto* level, auto&, InteractiveColors) { return level->FindChild("Player"); },
         {0, 0.6f, 0}},
        // A plank shows the column the ride writes into its "_uvOffset".
        {"coaster plank",
         [](auto& s, auto* level, auto&, InteractiveColors c) {
             static const auto plank =
                 engine::MakeTemplate("BridgePlank", content::BuildBridgePlank);
             engine::Node* n = plank->Instantiate(s, level);
             n->child(0)->GetComponent<engine::MeshRenderer>()->material().SetVector(
                 "_uvOffset", glm::vec4(static_cast<float>(c) * 0.125f, 0, 0, 0));
             return n;
         },
         {0, -0.12f, 0}},
    };
    return kinds;
}

// Pixels of the object's box on screen, in one render per colour.
constexpr int kBoxW = 150, kBoxH = 150;
using Box = std::vector<Rgb>;

class ColorSymbolsRender : public testing_support::OffscreenWindowTest<> {
  protected:
    ColorSymbolsRender() : OffscreenWindowTest("parcelhop-symbols-") {}

    // The object of one kind in one colour, alone on a plain scene, seen from where the game's
    // camera sees the courier's tile; the box around its look point.
    Box Render(const Kind& kind, InteractiveColors color) {
        engine::Scene scene;
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        engine::Node* level = scene.CreateNode("Level");
        engine::Node* player = prefabs_.Get("player")->Instantiate(scene, level);
        player->SetPosition({40.0f, 0.0f, 0.0f});  // out of the picture; his colour is needed
        engine::Node* object = kind.make(scene, level, prefabs_, color);
        object->SetPosition({0.0f, 0.0f, 0.0f});
        engine::Node* camNode = scene.CreateNode("Main Camera");
        camNode->SetTag("MainCamera");
        camNode->SetPosition({0.0f, 10.0f, -14.0f});
        camNode->SetRotation(engine::math::EulerToQuat({27.0f, 0.0f, 0.0f}));
        auto* cam = camNode->AddComponent<engine::Camera>();
        cam->fieldOfView = 32.0f;
        engine::Node* sun = scene.CreateNode("Directional Light");
        sun->SetRotation(engine::math::EulerToQuat({50.0f, 35.0f, 0.0f}));
        sun->AddComponent<engine::Light>();

        scene.RunFrame(1.0f / 60.0f);
        player->GetComponent<PlayerController>()->ChangePlayerColor(color);
        scene.RunFrame(1.0f / 60.0f);
        backend_.RequestScreenshot("");
        {
            PLATFORM_ALLOCATIONS;
            EXPECT_TRUE(backend_.PollInput());
            scene.RunFrame(1.0f / 60.0f, [&] { backend_.Present(scene); });
        }
        const glm::vec3 c = cam->WorldToScreenPoint(kind.look);
        const int w = backend_.lastScreenshotWidth(), h = backend_.lastScreenshotHeight();
        Box box(std::size_t(kBoxW) * kBoxH);
        for (int y = 0; y < kBoxH; ++y)
            for (int x = 0; x < kBoxW; ++x) {
                const int sx = std::clamp(int(c.x) - kBoxW / 2 + x, 0, w - 1);
                const int sy = std::clamp(h - 1 - (int(c.y) + kBoxH / 2 - y), 0, h - 1);
                const std::uint8_t* p =
                    backend_.lastScreenshot().data() + (std::size_t(sy) * w + sx) * 4;
                box[std::size_t(y) * kBoxW + x] = Rgb{p[0], p[1], p[2]};
            }
        return box;
    }

    content::PrefabRegistry prefabs_ = content::PrefabRegistry::Standard();
};

// Each of the five colours on every coloured object reads as that colour and no other, and
// with the colour taken away, the symbol still tells every pair apart. With the environment
// variable PARCELHOP_KEEP_SCREENSHOT set, the boxes are saved side by side there: one row per
// object, the colours left to right, the colour sheet above the greyscale one.
TEST_F(ColorSymbolsRender, FiveColoursOnEveryObjectDifferInColourAndInGreyscale) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    const auto& kinds = Kinds();
    std::vector<std::array<Box, kColorCount>> boxes(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        for (int k = 0; k < kColorCount; ++k)
            boxes[i][k] = Render(kinds[i], kColors[k]);

    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // In colour: the object's coloured pixels are, by a wide margin, its own colour.
        for (int k = 0; k < kColorCount; ++k) {
            std::array<int, kColorCount> votes{};
            for (Rgb p : boxes[i][k])
                if (int idx = InteractiveIndex(p); idx >= 0) ++votes[idx];
            const int own = votes[k];
            int others = 0;
            for (int j = 0; j < kColorCount; ++j)
                if (j != k) others = std::max(others, votes[j]);
            EXPECT_GE(own, 150) << kinds[i].name << " " << kColorNames[k] << " shows too little";
            EXPECT_GT(own, 4 * others)
                << kinds[i].name << " " << kColorNames[k] << " reads as another colour";
        }
        // In greyscale: every pair differs over a patch at least the size of a symbol's stroke
        // at this distance (shading differences alone stay far under it).
        for (int a = 0; a < kColorCount; ++a)
            for (int b = a + 1; b < kColorCount; ++b) {
                int differing = 0;
                for (std::size_t p = 0; p < boxes[i][a].size(); ++p)
                    if (std::abs(Grey(boxes[i][a][p]) - Grey(boxes[i][b][p])) > 60) ++differing;
                EXPECT_GE(differing, 40) << kinds[i].name << ": " << kColorNames[a] << " and "
                                         << kColorNames[b] << " look alike in greyscale";
            }
    }

    if (const char* keep = std::getenv("PARCELHOP_KEEP_SCREENSHOT")) {
        const int w = kBoxW * kColorCount, h = kBoxH * int(kinds.size()) * 2;
        std::vector<std::uint8_t> sheet(std::size_t(w) * h * 4, 255);
        for (std::size_t i = 0; i < kinds.size(); ++i)
            for (int k = 0; k < kColorCount; ++k)
                for (int y = 0; y < kBoxH; ++y)
                    for (int x = 0; x < kBoxW; ++x) {
                        const Rgb c = boxes[i][k][std::size_t(y) * kBoxW + x];
                        const int g = Grey(c);
                        for (int half = 0; half < 2; ++half) {
                            const int sy = half * kBoxH * int(kinds.size()) + int(i) * kBoxH + y;
                            std::uint8_t* p =
                                sheet.data() + (std::size_t(sy) * w + k * kBoxW + x) * 4;
                            p[0] = std::uint8_t(half ? g : c.r);
                            p[1] = std::uint8_t(half ? g : c.g);
                            p[2] = std::uint8_t(half ? g : c.b);
                        }
                    }
        engine::SdlBackend::SavePng(keep, w, h, sheet);
    }
}

}  // namespace

#endif  // PARCELHOP_HAVE_SDL

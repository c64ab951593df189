/*
 * Checks that the colours objects draw and the colours the palette holds agree. The first two
 * tests build a Board, let the object controllers set their materials over a frame, and read the
 * result back through Palette::DrawnColor; the later ones query Palette::ColorAt and the texture
 * directly. The reference colours are spelled out here rather than taken from Palette, so a wrong
 * cell there shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "content/Palette.h"
#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "flow/HelperMethods.h"
#include "objects/BridgeController.h"
#include "objects/GateController.h"
#include "objects/PaintCanController.h"
#include "objects/SwitchController.h"
#include "player/PlayerController.h"

using content::Palette;

namespace {

const glm::vec4 kOrange(1.0f, 148 / 255.0f, 0.0f, 1.0f);
const glm::vec4 kBlue(2 / 255.0f, 143 / 255.0f, 208 / 255.0f, 1.0f);
const glm::vec4 kRed(231 / 255.0f, 0.0f, 20 / 255.0f, 1.0f);
const glm::vec4 kPurple(190 / 255.0f, 64 / 255.0f, 1.0f, 1.0f);
const glm::vec4 kYellow(1.0f, 253 / 255.0f, 37 / 255.0f, 1.0f);
const glm::vec4 kWhite(1.0f);

// Indexed by the InteractiveColors value, in the same order as the names below; reordering the
// enum means reordering both.
const glm::vec4 kTrue[5] = {kOrange, kBlue, kRed, kPurple, kYellow};

const char* Name(InteractiveColors c) {
    static const char* const names[] = {"orange", "blue", "red", "purple", "yellow"};
    return names[static_cast<int>(c)];
}

constexpr InteractiveColors kColors[] = {InteractiveColors::orange, InteractiveColors::blue,
                                         InteractiveColors::red, InteractiveColors::purple,
                                         InteractiveColors::yellow};

// Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. A
// missing node reports its path and yields white, which is none of the five colours, so the
// caller's comparison fails as well instead of null being dereferenced. A node that is found must
// carry a MeshRenderer.
glm::vec4 Drawn(engine::Node* root, const char* path) {
    engine::Node* n = root->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return n ? Palette::DrawnColor(n->GetComponent<engine::MeshRenderer>()->material()) : kWhite;
}

// Minimal stage for coloured objects: a HelperMethods node, then a level node holding the player
// and whatever Make adds. The helper goes in before the player is created. Members are destroyed
// in reverse order, so the scene outlives the registry.
struct Board {
    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();
    engine::Node* level;
    PlayerController* player;
    Board() {
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        level = scene.CreateNode("Level");
        player = prefabs.Get("player")->Instantiate(scene, level)->GetComponent<PlayerController>();
    }
    engine::Node* Make(const char* name) { return prefabs.Get(name)->Instantiate(scene, level); }
};

}  // namespace

// Every object of every colour, coloured by its own controller, draws that colour: the pairs
// that share an "_uvOffset" (orange and red, blue and purple) and yellow included.
TEST(Palette, EveryColouredObjectDrawsItsOwnColour) {
    for (InteractiveColors c : kColors) {
        // A fresh board per colour keeps one colour's objects and state out of the next.
        Board b;
        engine::Node* gate = b.Make("gate");
        gate->GetComponent<GateController>()->gateColor = c;
        engine::Node* can = b.Make("paintCan");
        can->GetComponent<PaintCanController>()->paintCanColor = c;
        engine::Node* sign = b.Make("interactiveSwitch");
        sign->GetComponent<SwitchController>()->switchColor = c;
        std::vector<engine::Node*> bridges;
        for (const char* kind : {"bridge", "cornerBridge", "bridgeStraight3"}) {
            bridges.push_back(b.Make(kind));
            bridges.back()->GetComponent<BridgeController>()->bridgeColor = c;
        }
        // The colours are assigned before this first frame, so the controllers find them set when
        // the frame runs them.
        b.scene.RunFrame(1.0f / 60.0f);
        const glm::vec4 want = kTrue[static_cast<int>(c)];
        EXPECT_EQ(Drawn(gate, "Meshes/GateDoor1"), want) << Name(c) << " gate door";
        EXPECT_EQ(Drawn(gate, "Meshes/GateFrame"), want) << Name(c) << " gate frame";
        EXPECT_EQ(Drawn(can, "Meshes/RotateContainer/PaintCanPaint"), want) << Name(c) << " can";
        EXPECT_EQ(Drawn(sign, "Meshes/TreeSign"), want) << Name(c) << " switch sign";
        for (engine::Node* bridge : bridges)
            for (const auto& piece : bridge->FindChild("Meshes")->children())
                EXPECT_EQ(
                    Palette::DrawnColor(piece->GetComponent<engine::MeshRenderer>()->material()),
                    want)
                    << Name(c) << " " << bridge->name();
    }
}

// Packages follow the courier through every colour change, yellow after any other included.
TEST(Palette, PackagesDrawTheCourierColourThroughEveryChange) {
    Board b;
    engine::Node* package = b.Make("package");
    // Runs a frame before the first change so that the package is already live, and the loop tests
    // updates rather than setup.
    b.scene.RunFrame(1.0f / 60.0f);
    for (InteractiveColors c :
         {InteractiveColors::red, InteractiveColors::yellow, InteractiveColors::purple,
          InteractiveColors::yellow, InteractiveColors::orange, InteractiveColors::blue}) {
        b.player->ChangePlayerColor(c);
        b.scene.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(Drawn(package, "Meshes/PackageBase"), kTrue[static_cast<int>(c)]) << Name(c);
    }
}

namespace {

// Planks write their colour index's column themselves, in the canonical row.
TEST(Palette, PlankColumnsShowTheFiveColoursInOrder) {
    // Columns are 0.125 apart: index 3, purple, is read 0.375 to the right of the mesh u.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(
            Palette::ColorAt(Palette::kMeshU + float(k) * 0.125f, Palette::kCanonicalTexAtten),
            kTrue[k])
            << k;
}

TEST(Palette, TextureMatchesTheLookupAndSwatchesHitTheirCells) {
    const auto tex = Palette::Texture();
    ASSERT_EQ(tex->width, Palette::kColumns);
    ASSERT_EQ(tex->height, Palette::kRows);
    // Linear filtering would blend neighbouring cells and put colours on screen that no cell
    // holds.
    EXPECT_FALSE(tex->filterLinear);
    EXPECT_EQ(Palette::Texture(), tex);  // shared
    for (int row = 0; row < Palette::kRows; ++row) {
        for (int col = 0; col < Palette::kColumns; ++col) {
            const glm::vec4 c = Palette::ColorAt(Palette::kMeshU + Palette::ColumnOffset(col),
                                                 Palette::RowTexAtten(row));
            const std::uint8_t* px = tex->At(col, row);
            // Adding 0.5 before the cast rounds to the nearest byte, so 148 / 255 comes back as
            // 148 even if the product lands slightly below it.
            EXPECT_EQ(px[0], static_cast<std::uint8_t>(c.x * 255.0f + 0.5f)) << col << "," << row;
            EXPECT_EQ(px[3], 255);
        }
    }
    // Neutral swatches are not interactive colours.
    const glm::vec4 sand =
        Palette::ColorAt(Palette::kMeshU + Palette::kSandTop.uvOffsetX, Palette::kSandTop.texAtten);
    for (glm::vec4 c : {kOrange, kBlue, kRed, kPurple, kYellow})
        EXPECT_NE(sand, c);
}

}  // namespace

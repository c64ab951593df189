#include "content/BridgePieces.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "content/ColorSymbols.h"
#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "engine/core/Scene.h"
#include "objects/BridgeController.h"

namespace content {
namespace {

using glm::vec3;

constexpr float kDeckWidth = 0.9f;
constexpr float kDeckThickness = 0.08f;
constexpr float kRailHeight = 0.42f;
constexpr float kRailOffset = 0.47f;  // rails just outside the deck's edges
constexpr float kPostSize = 0.07f;

// Coloured parts start in the template's own cell; BridgeController moves them to the
// bridge's colour before the first frame.
engine::MaterialRef ColouredMaterial(const char* name) {
    auto m = PaletteMaterial({Palette::kYellowUvOffset, Palette::kBridgeTemplateTexAtten}, name);
    m->SetColor("_BaseColor", glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
    return m;
}

// Planks across the deck from z0 to z1 (local), with hairline gaps.
void AddDeck(MeshBuilder& b, float z0, float z1) {
    constexpr float kPlank = 0.22f;
    constexpr float kGap = 0.03f;
    for (float z = z0 + kPlank * 0.5f; z < z1; z += kPlank + kGap)
        b.AddBevelledBox({0, -kDeckThickness * 0.5f, z}, {kDeckWidth, kDeckThickness, kPlank},
                         0.015f);
}

// A railing along local z at x from z0 to z1: posts every ~0.5 and a top rail.
void AddRailZ(MeshBuilder& rails, MeshBuilder& posts, float x, float z0, float z1) {
    const int n = std::max(2, static_cast<int>((z1 - z0) / 0.5f) + 1);
    for (int i = 0; i < n; ++i) {
        const float z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(n - 1);
        posts.AddBox({x, kRailHeight * 0.5f, z}, {kPostSize, kRailHeight, kPostSize});
    }
    rails.AddBevelledBox({x, kRailHeight, (z0 + z1) * 0.5f}, {0.09f, 0.07f, z1 - z0 + 0.08f},
                         0.02f);
}

void AddRailX(MeshBuilder& rails, MeshBuilder& posts, float z, float x0, float x1) {
    const int n = std::max(2, static_cast<int>((x1 - x0) / 0.5f) + 1);
    for (int i = 0; i < n; ++i) {
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(n - 1);
        posts.AddBox({x, kRailHeight * 0.5f, z}, {kPostSize, kRailHeight, kPostSize});
    }
    rails.AddBevelledBox({(x0 + x1) * 0.5f, kRailHeight, z}, {x1 - x0 + 0.08f, 0.07f, 0.09f},
                         0.02f);
}

// Wooden stilts and beams under the deck, down into the water or the bank.
void AddFrame(MeshBuilder& b, float z0, float z1) {
    const float beamY = -kDeckThickness - 0.05f;
    for (float x : {-0.32f, 0.32f}) {
        b.AddBox({x, beamY, (z0 + z1) * 0.5f}, {0.1f, 0.1f, z1 - z0});
        for (float z : {z0 + 0.1f, z1 - 0.1f})
            b.AddCylinder({x, -0.6f, z}, {x, beamY, z}, 0.05f, 6, true);
    }
}

}  // namespace

void BuildBridgePiece(engine::Node& root, BridgeType type) {
    engine::Scene& scene = *root.scene();
    root.AddComponent<BridgeController>()->bridgeType = type;
    engine::Node* meshes = scene.CreateNode("Meshes", &root);

    MeshBuilder deck, rails, posts, frame;
    switch (type) {
        case BridgeType::startEnd:
            AddDeck(deck, -0.25f, 0.5f);
            // The ramp down to the bank.
            deck.SetTransform(glm::rotate(glm::translate(glm::mat4(1.0f), {0, -0.1f, -0.38f}),
                                          glm::radians(-18.0f), vec3(1, 0, 0)));
            deck.AddBevelledBox({0, -kDeckThickness * 0.5f, 0}, {kDeckWidth, kDeckThickness, 0.3f},
                                0.015f);
            deck.SetTransform(glm::mat4(1.0f));
            for (float x : {-kRailOffset, kRailOffset})
                AddRailZ(rails, posts, x, -0.3f, 0.5f);
            AddFrame(frame, -0.25f, 0.5f);
            break;
        case BridgeType::corner:
            AddDeck(deck, -0.5f, 0.5f);
            AddRailZ(rails, posts, -kRailOffset, -0.5f, 0.5f);
            AddRailX(rails, posts, kRailOffset, -kRailOffset, 0.5f);
            AddFrame(frame, -0.5f, 0.5f);
            break;
        case BridgeType::straight3:
            AddDeck(deck, -1.5f, 1.5f);
            for (float x : {-kRailOffset, kRailOffset})
                AddRailZ(rails, posts, x, -1.5f, 1.5f);
            AddFrame(frame, -1.5f, 1.5f);
            break;
    }
    // The colour's symbol on the deck, one per tile of it.
    switch (type) {
        case BridgeType::startEnd:
            AddColorSymbols(deck, {0, 0, 0.15f}, {0, 1, 0}, {0, 0, 1}, 0.34f);
            break;
        case BridgeType::corner:
            AddColorSymbols(deck, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.34f);
            break;
        case BridgeType::straight3:
            for (float z : {-1.0f, 0.0f, 1.0f})
                AddColorSymbols(deck, {0, 0, z}, {0, 1, 0}, {0, 0, 1}, 0.34f);
            break;
    }
    engine::Node* deckNode = scene.CreateNode("Deck", meshes);
    AddMesh(*deckNode, deck.Build("BridgeDeck"), {ColouredMaterial("BridgeDeck")});
    engine::Node* railNode = scene.CreateNode("Rails", meshes);
    AddMesh(*railNode, rails.Build("BridgeRails"), {ColouredMaterial("BridgeRails")});
    // The posts and the frame stay wooden whatever the bridge's colour.
    engine::Node* frameNode = scene.CreateNode("Frame", &root);
    AddMesh(*frameNode, frame.Build("BridgeFrame"), {PaletteMaterial(Palette::kWoodDark, "Beam")});
    engine::Node* postNode = scene.CreateNode("Posts", &root);
    AddMesh(*postNode, posts.Build("BridgePosts"), {PaletteMaterial(Palette::kWood, "Post")});
}

}  // namespace content

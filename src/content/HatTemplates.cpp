#include "content/HatTemplates.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/PlayerTemplate.h"
#include "engine/core/Scene.h"
#include "player/PlayerHatHandler.h"

namespace content {
namespace {

using engine::Node;
using glm::mat4;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Every hat is modelled around the centre of the courier's head (its hat container), face
// towards +z. Whatever covers the head stays outside this sphere, so the head never shows
// through; whatever grips it (a cushion, a crown's rim) may sink in a little. The sphere is
// kCourierHeadRadius about the hat container.

mat4 Translate(vec3 t) {
    return glm::translate(mat4(1.0f), t);
}
mat4 Rotate(float degrees, vec3 axis) {
    return glm::rotate(mat4(1.0f), glm::radians(degrees), axis);
}
mat4 Scale(vec3 s) {
    return glm::scale(mat4(1.0f), s);
}

// One coloured part of a hat, as a child of the hat's root.
void Part(Node& root, const char* name, const MeshBuilder& mesh, vec4 color) {
    AddMesh(*ChildAt(root, name), mesh.Build(name), {FlatMaterial(color, name)});
}

// A strap round the head between two heights, at radius (just clear of the head).
void AddHeadBand(MeshBuilder& b, float y0, float y1, float radius) {
    b.AddLathe({{radius - 0.006f, y0}, {radius, y0}, {radius, y1}, {radius - 0.006f, y1}}, 18);
}

// A flattened sphere: a disc-like blob for eyes, gems and decals.
void AddBlob(MeshBuilder& b, const mat4& placement, vec3 radii, int rings = 6, int segments = 10) {
    b.SetTransform(placement * Scale(radii));
    b.AddSphere(vec3(0.0f), 1.0f, rings, segments);
    b.SetTransform(mat4(1.0f));
}

// A tall black silk hat with a red band and a brim that curls up at its edge.
void BuildTopHat(Node& root) {
    MeshBuilder hat;
    hat.AddLathe({{0.112f, 0.098f},
                  {0.255f, 0.094f},
                  {0.266f, 0.110f},
                  {0.150f, 0.118f},
                  {0.150f, 0.118f},
                  {0.142f, 0.120f},
                  {0.158f, 0.405f},
                  {0.152f, 0.415f},
                  {0.0f, 0.415f}},
                 18);
    Part(root, "Hat", hat, vec4(0.10f, 0.10f, 0.13f, 1.0f));
    MeshBuilder band;
    band.AddLathe({{0.146f, 0.124f}, {0.152f, 0.124f}, {0.157f, 0.195f}, {0.150f, 0.195f}}, 18);
    Part(root, "Band", band, vec4(0.86f, 0.12f, 0.14f, 1.0f));
}

// A fur cap with a darker rim and a striped raccoon tail down the back.
void BuildCoonSkin(Node& root) {
    MeshBuilder fur;
    std::vector<vec2> dome;
    for (float deg : {0.0f, 14.0f, 28.0f, 42.0f, 56.0f, 70.0f, 82.0f, 90.0f}) {
        const float a = glm::radians(deg);
        dome.push_back({0.19f * std::cos(a), 0.005f + 0.19f * std::sin(a)});
    }
    fur.AddLathe(dome, 12);
    Part(root, "Fur", fur, vec4(0.62f, 0.41f, 0.22f, 1.0f));
    MeshBuilder rim;
    rim.AddLathe({{0.186f, -0.045f}, {0.202f, -0.045f}, {0.204f, 0.012f}, {0.188f, 0.016f}}, 12);
    Part(root, "Rim", rim, vec4(0.42f, 0.27f, 0.15f, 1.0f));

    // Fluffy rings along a gentle curve from the back of the cap down to the shoulders.
    MeshBuilder light, dark;
    constexpr int kRings = 7;
    for (int i = 0; i < kRings; ++i) {
        const float t = float(i) / float(kRings - 1);
        const vec3 p(0.055f * t * t, -0.01f - 0.27f * t, -0.205f - 0.05f * std::sin(t * 2.6f));
        const float r = 0.05f - 0.012f * t;
        MeshBuilder& ring = (i % 2 == 0) ? dark : light;
        AddBlob(ring, Translate(p), vec3(r * 1.1f, r, r * 1.1f), 6, 9);
    }
    Part(root, "TailDark", dark, vec4(0.26f, 0.17f, 0.10f, 1.0f));
    Part(root, "TailLight", light, vec4(0.88f, 0.74f, 0.52f, 1.0f));
}

// Over-ear headphones: a black band over the top, red cups on black cushions.
void BuildHeadphones(Node& root) {
    MeshBuilder band;
    constexpr int kSteps = 12;
    constexpr float kArc = 0.192f;
    for (int i = 0; i < kSteps; ++i) {
        const float a0 = glm::radians(12.0f + 156.0f * float(i) / kSteps);
        const float a1 = glm::radians(12.0f + 156.0f * float(i + 1) / kSteps);
        band.AddCapsule(vec3(kArc * std::cos(a0), kArc * std::sin(a0), 0.0f),
                        vec3(kArc * std::cos(a1), kArc * std::sin(a1), 0.0f), 0.02f, 8);
    }
    MeshBuilder cushions;
    MeshBuilder cups;
    for (float s : {-1.0f, 1.0f}) {
        // The band's end slides into the cup's yoke.
        band.AddBox({s * 0.19f, 0.035f, 0.0f}, {0.022f, 0.05f, 0.03f});
        cushions.AddCylinder({s * 0.150f, 0.0f, 0.0f}, {s * 0.178f, 0.0f, 0.0f}, 0.066f, 14);
        cups.AddCylinder({s * 0.176f, 0.0f, 0.0f}, {s * 0.206f, 0.0f, 0.0f}, 0.074f, 14);
        cups.AddCylinder({s * 0.206f, 0.0f, 0.0f}, {s * 0.214f, 0.0f, 0.0f}, 0.06f, 14);
        cushions.AddCylinder({s * 0.213f, 0.0f, 0.0f}, {s * 0.217f, 0.0f, 0.0f}, 0.034f, 12);
    }
    Part(root, "Band", band, vec4(0.09f, 0.09f, 0.11f, 1.0f));
    Part(root, "Cushions", cushions, vec4(0.14f, 0.14f, 0.16f, 1.0f));
    Part(root, "Cups", cups, vec4(0.88f, 0.10f, 0.12f, 1.0f));
}

// A steel welding visor in front of the face with a dark glass window, hinged at the
// temples to a headband.
void BuildWeldersMask(Node& root) {
    MeshBuilder visor;
    constexpr int kColumns = 8;
    constexpr float kSpan = 130.0f;
    constexpr float kThickness = 0.018f;
    const std::array<float, 3> heights{-0.175f, -0.02f, 0.15f};
    auto radiusAt = [](float y) { return 0.205f + (y < 0.0f ? -y * 0.18f : 0.0f); };
    auto at = [&](int column, float y, float inset) {
        const float a = glm::radians(-kSpan * 0.5f + kSpan * float(column) / kColumns);
        const float r = radiusAt(y) - inset;
        return vec3(r * std::sin(a), y, r * std::cos(a));
    };
    for (int c = 0; c < kColumns; ++c) {
        for (std::size_t h = 0; h + 1 < heights.size(); ++h) {
            const float y0 = heights[h], y1 = heights[h + 1];
            const vec3 a = at(c, y0, 0), b = at(c + 1, y0, 0), cc = at(c + 1, y1, 0),
                       d = at(c, y1, 0);
            const vec3 out = glm::normalize(glm::cross(cc - a, b - d));
            const vec3 facing = glm::dot(out, a + cc) > 0.0f ? out : -out;
            visor.AddQuad(a, b, cc, d, facing);
            visor.AddQuad(at(c, y0, kThickness), at(c + 1, y0, kThickness),
                          at(c + 1, y1, kThickness), at(c, y1, kThickness), -facing);
        }
        // The top and bottom edges of the plate.
        for (float y : {heights.front(), heights.back()}) {
            const vec3 n(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
            visor.AddQuad(at(c, y, 0), at(c + 1, y, 0), at(c + 1, y, kThickness),
                          at(c, y, kThickness), n);
        }
    }
    // The two ends face on along the curve.
    for (int c : {0, kColumns}) {
        const float side = c == 0 ? -1.0f : 1.0f;
        const float a = glm::radians(kSpan * 0.5f * side);
        const vec3 n = vec3(std::cos(a), 0.0f, -std::sin(a)) * side;
        for (std::size_t h = 0; h + 1 < heights.size(); ++h)
            visor.AddQuad(at(c, heights[h], 0), at(c, heights[h + 1], 0),
                          at(c, heights[h + 1], kThickness), at(c, heights[h], kThickness), n);
    }
    Part(root, "Visor", visor, vec4(0.40f, 0.45f, 0.52f, 1.0f));

    MeshBuilder frame;
    const mat4 front = Translate({0.0f, 0.035f, radiusAt(0.035f) + 0.004f});
    frame.SetTransform(front);
    frame.AddBevelledBox(vec3(0.0f), {0.2f, 0.085f, 0.012f}, 0.01f);
    frame.SetTransform(mat4(1.0f));
    AddHeadBand(frame, -0.005f, 0.04f, 0.176f);
    for (float s : {-1.0f, 1.0f}) {
        frame.AddCylinder({s * 0.168f, 0.02f, 0.0f}, {s * 0.2f, 0.02f, 0.0f}, 0.028f, 10);
        frame.AddBox({s * 0.19f, 0.02f, 0.05f}, {0.016f, 0.03f, 0.1f});
    }
    Part(root, "Frame", frame, vec4(0.17f, 0.18f, 0.21f, 1.0f));

    MeshBuilder glass;
    glass.SetTransform(front * Translate({0.0f, 0.0f, 0.007f}));
    glass.AddBox(vec3(0.0f), {0.16f, 0.055f, 0.004f});
    Part(root, "Glass", glass, vec4(0.10f, 0.32f, 0.22f, 1.0f));
}

// A carved wooden tribal mask over the face, eyes ringed in white, a toothy grin, a crest of
// bright feathers over the top and a strap round the back.
void BuildVoodooMask(Node& root) {
    // An oval shell bulging forwards: a flat lathe turned to face +z and stretched.
    const mat4 shell = Translate({0.0f, 0.0f, 0.168f}) * Scale({0.168f, 0.235f, 0.09f}) *
                       Rotate(90.0f, {1.0f, 0.0f, 0.0f});
    MeshBuilder wood;
    wood.SetTransform(shell);
    wood.AddLathe({{0.0f, 0.24f}, {1.0f, -0.04f}, {1.0f, 0.0f}, {0.55f, 0.3f}, {0.0f, 0.36f}}, 16);
    wood.SetTransform(mat4(1.0f));
    wood.AddCone({0.0f, -0.01f, 0.194f}, {0.0f, -0.03f, 0.25f}, 0.028f, 8);  // the nose
    AddHeadBand(wood, -0.01f, 0.03f, 0.176f);
    Part(root, "Wood", wood, vec4(0.56f, 0.33f, 0.16f, 1.0f));

    MeshBuilder white, black, red;
    for (float s : {-1.0f, 1.0f}) {
        AddBlob(white, Translate({s * 0.062f, 0.06f, 0.197f}), {0.045f, 0.04f, 0.012f});
        AddBlob(black, Translate({s * 0.062f, 0.06f, 0.207f}), {0.024f, 0.024f, 0.008f});
        // Painted cheek stripes.
        for (int i = 0; i < 2; ++i)
            AddBlob(red, Translate({s * 0.105f, -0.02f - 0.035f * float(i), 0.185f}),
                    {0.035f, 0.009f, 0.01f});
    }
    white.AddBevelledBox({0.0f, -0.11f, 0.19f}, {0.12f, 0.045f, 0.016f}, 0.008f);
    for (int i = -2; i <= 2; ++i)
        black.AddBox({0.022f * float(i), -0.11f, 0.199f}, {0.004f, 0.045f, 0.004f});
    black.AddBox({0.0f, -0.11f, 0.199f}, {0.12f, 0.004f, 0.004f});

    // Feathers fan out of the top of the mask and lean back over the head.
    const std::array<vec4, 5> colors{
        vec4(0.90f, 0.15f, 0.12f, 1.0f), vec4(1.0f, 0.80f, 0.10f, 1.0f),
        vec4(0.15f, 0.70f, 0.30f, 1.0f), vec4(1.0f, 0.80f, 0.10f, 1.0f),
        vec4(0.90f, 0.15f, 0.12f, 1.0f)};
    for (int i = 0; i < 5; ++i) {
        const float fan = -44.0f + 22.0f * float(i);
        const float length = i == 2 ? 0.15f : 0.12f;
        MeshBuilder feather;
        const mat4 placement = Translate({0.0f, 0.2f, 0.14f}) * Rotate(fan, {0, 0, -1}) *
                               Rotate(-28.0f, {1, 0, 0}) * Translate({0.0f, length, 0.0f});
        AddBlob(feather, placement, {0.032f, length, 0.012f}, 6, 8);
        const std::string name = "Feather" + std::to_string(i);
        AddMesh(*ChildAt(root, name.c_str()), feather.Build(name), {FlatMaterial(colors[i], name)});
    }
    Part(root, "Paint", white, vec4(0.96f, 0.94f, 0.88f, 1.0f));
    Part(root, "Carving", black, vec4(0.08f, 0.06f, 0.05f, 1.0f));
    Part(root, "Stripes", red, vec4(0.85f, 0.15f, 0.12f, 1.0f));
}

// A brown paper grocery bag pulled over the head: eye holes, a drawn-on smile, the folded
// bottom on top and a rolled cuff at the open end, which leaves the chin (and the courier's
// colour) showing.
void BuildHeadBag(Node& root) {
    constexpr float kBottom = -0.12f, kTop = 0.30f;
    constexpr float kHalfX = 0.19f, kHalfZ = 0.182f, kWall = 0.012f;
    constexpr float kMidY = (kBottom + kTop) * 0.5f, kHeight = kTop - kBottom;
    MeshBuilder paper;
    paper.AddBox({0.0f, kMidY, kHalfZ}, {2 * kHalfX + kWall, kHeight, kWall});
    paper.AddBox({0.0f, kMidY, -kHalfZ}, {2 * kHalfX + kWall, kHeight, kWall});
    paper.AddBox({kHalfX, kMidY, 0.0f}, {kWall, kHeight, 2 * kHalfZ});
    paper.AddBox({-kHalfX, kMidY, 0.0f}, {kWall, kHeight, 2 * kHalfZ});
    paper.AddBox({0.0f, kTop, 0.0f}, {2 * kHalfX + kWall, kWall, 2 * kHalfZ + kWall});
    Part(root, "Paper", paper, vec4(0.80f, 0.63f, 0.42f, 1.0f));

    MeshBuilder folds;
    // The gusset creases down the middle of each side and the folded flaps on top.
    for (float s : {-1.0f, 1.0f}) {
        folds.AddBox({s * (kHalfX + kWall * 0.5f + 0.002f), kMidY + 0.02f, 0.0f},
                     {0.004f, kHeight - 0.06f, 0.012f});
        folds.AddBox({0.0f, kTop + kWall * 0.5f + 0.002f, s * 0.07f},
                     {2 * kHalfX - 0.03f, 0.004f, 0.01f});
    }
    Part(root, "Folds", folds, vec4(0.64f, 0.48f, 0.30f, 1.0f));

    MeshBuilder cuff;
    cuff.AddBevelledBox({0.0f, kBottom + 0.016f, 0.0f},
                        {2 * kHalfX + kWall + 0.014f, 0.032f, 2 * kHalfZ + kWall + 0.014f}, 0.008f);
    Part(root, "Cuff", cuff, vec4(0.88f, 0.74f, 0.54f, 1.0f));

    MeshBuilder face;
    constexpr float kFront = kHalfZ + kWall * 0.5f + 0.002f;
    for (float s : {-1.0f, 1.0f})
        AddBlob(face, Translate({s * 0.072f, 0.1f, kFront}), {0.036f, 0.046f, 0.004f}, 6, 12);
    for (int i = -3; i <= 3; ++i) {
        const float x = 0.022f * float(i);
        face.AddBox({x, -0.0f + 0.0045f * float(i * i) - 0.002f, kFront}, {0.024f, 0.008f, 0.004f});
    }
    Part(root, "Face", face, vec4(0.09f, 0.07f, 0.05f, 1.0f));
}

// Gold, five points with a ball on each, a red gem at the front and blue ones around.
void BuildCrown(Node& root) {
    MeshBuilder gold;
    gold.AddLathe(
        {{0.134f, 0.09f}, {0.153f, 0.09f}, {0.157f, 0.175f}, {0.141f, 0.175f}, {0.136f, 0.09f}},
        20);
    constexpr int kPoints = 5;
    for (int i = 0; i < kPoints; ++i) {
        const float a = glm::radians(360.0f * float(i) / kPoints);
        const vec3 dir(std::sin(a), 0.0f, std::cos(a));
        const vec3 base = dir * 0.148f + vec3(0.0f, 0.168f, 0.0f);
        const vec3 tip = dir * 0.166f + vec3(0.0f, 0.265f, 0.0f);
        gold.AddCone(base, tip, 0.042f, 8);
        gold.AddSphere(tip + vec3(0.0f, 0.01f, 0.0f), 0.018f, 5, 8);
    }
    Part(root, "Gold", gold, vec4(1.0f, 0.78f, 0.16f, 1.0f));

    MeshBuilder ruby, sapphire;
    for (int i = 0; i < kPoints; ++i) {
        const float a = glm::radians(360.0f * float(i) / kPoints);
        const vec3 at = vec3(std::sin(a), 0.0f, std::cos(a)) * 0.157f + vec3(0.0f, 0.133f, 0.0f);
        const mat4 placement = Translate(at) * Rotate(glm::degrees(a), {0, 1, 0});
        AddBlob(i == 0 ? ruby : sapphire, placement, {0.02f, 0.022f, 0.01f});
    }
    Part(root, "Ruby", ruby, vec4(0.90f, 0.08f, 0.20f, 1.0f));
    Part(root, "Sapphires", sapphire, vec4(0.12f, 0.42f, 0.95f, 1.0f));
}

}  // namespace

engine::TemplateRef HatTemplate(PlayerHats hat) {
    // Made once: every courier model shares the same templates.
    static const engine::TemplateRef top = engine::MakeTemplate("topHat", BuildTopHat);
    static const engine::TemplateRef coonskin = engine::MakeTemplate("coonSkin", BuildCoonSkin);
    static const engine::TemplateRef headphones =
        engine::MakeTemplate("headphonesRedBlack", BuildHeadphones);
    static const engine::TemplateRef welders =
        engine::MakeTemplate("weldersMask", BuildWeldersMask);
    static const engine::TemplateRef voodoo = engine::MakeTemplate("voodooMask", BuildVoodooMask);
    static const engine::TemplateRef crown = engine::MakeTemplate("crown01", BuildCrown);
    static const engine::TemplateRef bag = engine::MakeTemplate("headBag", BuildHeadBag);
    switch (hat) {
        case PlayerHats::top:
            return top;
        case PlayerHats::coonskin:
            return coonskin;
        case PlayerHats::headphonesRedBlack:
            return headphones;
        case PlayerHats::weldersMask:
            return welders;
        case PlayerHats::voodooMask:
            return voodoo;
        case PlayerHats::crown01:
            return crown;
        case PlayerHats::headbag:
            return bag;
        case PlayerHats::none:
            break;
    }
    return nullptr;
}

PlayerHatHandler* AddHatHandler(engine::Node& character, engine::Node& hatContainer) {
    auto* handler = character.AddComponent<PlayerHatHandler>();
    handler->hatContainer = &hatContainer;
    handler->topHat = HatTemplate(PlayerHats::top);
    handler->coonSkin = HatTemplate(PlayerHats::coonskin);
    handler->headphonesRedBlack = HatTemplate(PlayerHats::headphonesRedBlack);
    handler->crown01 = HatTemplate(PlayerHats::crown01);
    handler->headBag = HatTemplate(PlayerHats::headbag);
    handler->voodooMask = HatTemplate(PlayerHats::voodooMask);
    handler->weldersMask = HatTemplate(PlayerHats::weldersMask);
    return handler;
}

}  // namespace content

#include "content/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content {

namespace {

using Rgb = std::uint32_t;  // 0xRRGGBB

constexpr Rgb O = 0xFF9400, B = 0x028FD0, R = 0xE70014, P = 0xBE40FF, Y = 0xFFFD25;

// Columns 0..4: the interactive colours, the same in every row.
constexpr std::array<Rgb, 5> kInteractive = {O, B, R, P, Y};

// Columns 5..7 (ground, plants, built things), same row order.
constexpr std::array<std::array<Rgb, 3>, Palette::kRows> kNeutral = {{
    {0x1C86B0, 0xF5F0A0, 0xFFFFFF},  // 0
    {0x1C86B0, 0xF5F0A0, 0xC8952A},  // 0.05  gold dark
    {0x1C86B0, 0xF5F0A0, 0xF5C542},  // 0.1   sea deep, flower, gold
    {0x1C86B0, 0xF5F0A0, 0xFAFAF5},  // 0.15  label
    {0x1C86B0, 0xF5F0A0, 0xE9D7A8},  // 0.2   tape
    {0x2EB3C7, 0xB9DA5C, 0xA4743F},  // 0.25  sea, tuft, cardboard dark
    {0x2EB3C7, 0xB9DA5C, 0xC9955B},  // 0.3   cardboard
    {0x5FD3D6, 0x6B4426, 0xFBEAB0},  // 0.35  sea shallow, trunk dark, pastel yellow
    {0x5FD3D6, 0x6B4426, 0xBFD9F5},  // 0.4   pastel blue
    {0x6A6D78, 0x8A5A33, 0xBFEBD6},  // 0.45  rock dark, trunk, pastel mint
    {0x6A6D78, 0x8A5A33, 0xF6C5CF},  // 0.5   pastel pink
    {0x9497A0, 0x2C7A4F, 0xE23B35},  // 0.55  rock, pine, stripe red
    {0x9497A0, 0x2C7A4F, 0xD9473B},  // 0.6   roof red
    {0xBDBDC2, 0x2F8C45, 0x7E532E},  // 0.65  rock light, leaf dark, wood dark
    {0xBDBDC2, 0x2F8C45, 0xB07A45},  // 0.7   wood
    {0xE2C690, 0x4DB255, 0xD6A46B},  // 0.75  beach, leaf, wood light
    {0x9A7048, 0x4DB255, 0x33363C},  // 0.8   dirt, near black
    {0xC29A62, 0x467E30, 0x5C626B},  // 0.85  sand dark, grass dark, dark grey
    {0xD8B47C, 0x5EA23E, 0x9BA1AA},  // 0.9   sand side, grass side, grey
    {0xF8E8C2, 0xA4DE6A, 0xD0D4D9},  // 0.95  sand light, grass light, rail grey
    {0xF3DCA6, 0x86CF55, 0xF7F6F0},  // 1.0   sand top, grass top, white
}};

Rgb Cell(int column, int row) {
    const auto r = static_cast<std::size_t>(row);
    return column < 5 ? kInteractive[static_cast<std::size_t>(column)]
                      : kNeutral[r][static_cast<std::size_t>(column - 5)];
}

// The cell a nearest-filtered, clamped lookup lands in.
int Index(float coord, int count) {
    const int i = static_cast<int>(std::floor(coord * float(count)));
    return std::clamp(i, 0, count - 1);
}

}  // namespace

engine::TextureRef Palette::Build() {
    auto tex = std::make_shared<engine::Texture>();
    tex->name = "Palette";
    tex->Resize(kColumns, kRows);
    tex->filterLinear = false;  // a cell must never bleed into its neighbour
    tex->repeat = false;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const Rgb c = Cell(col, row);
            std::uint8_t* px = tex->At(col, row);
            px[0] = static_cast<std::uint8_t>(c >> 16);
            px[1] = static_cast<std::uint8_t>(c >> 8);
            px[2] = static_cast<std::uint8_t>(c);
            px[3] = 255;
        }
    }
    return tex;
}

engine::TextureRef Palette::Texture() {
    static const engine::TextureRef shared = Build();
    return shared;
}

glm::vec4 Palette::ColorAt(float u, float texAtten) {
    const Rgb c = Cell(Index(u, kColumns), Index(texAtten, kRows));
    return glm::vec4(float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF), 255.0f) /
           255.0f;
}

glm::vec4 Palette::DrawnColor(const engine::Material& material) {
    const float offset = material.HasProperty("_uvColorOffset")
                             ? material.GetVector("_uvColorOffset").x
                             : material.GetVector("_uvOffset").x;
    return ColorAt(kMeshU + offset, material.GetFloat("_TexAtten", 1.0f));
}

}  // namespace content

/*
 * Builds flat meshes for five colour symbols on any plane in space. A centre, normal and up vector
 * become an orthonormal frame, the chosen shape is laid out in that frame's two in-plane axes, and
 * the triangles go to the caller's builder. One entry point adds a single symbol in the builder's
 * current state. The other stacks all five at one spot, each a dark copy under a white one, and
 * changes the builder's uv and colour as it goes.
 */
#include "content/ColorSymbols.h"

#include <array>
#include <cmath>

#include "content/Palette.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265f;
// The rim: a dark copy of the shape, this much larger, just behind the white one.
constexpr float kRimScale = 1.3f;
constexpr glm::vec4 kRimColor{0.12f, 0.12f, 0.14f, 1.0f};
constexpr glm::vec4 kFillColor{1.0f, 1.0f, 1.0f, 1.0f};
// Both lifts are absolute distances along the normal and don't grow with size. The 0.004 step
// between rim and fill keeps the two from lying in one plane and flickering.
constexpr float kRimLift = 0.004f;
constexpr float kFillLift = 0.008f;

struct Frame {
    glm::vec3 centre, right, up, normal;
    glm::vec3 At(float x, float y) const { return centre + right * x + up * y; }
};

// Joins the centre to each rim edge, with the modulo closing the last edge back to point 0. The
// outline may be concave, as the star is, but each rim point must be visible from the centre.
void Fan(MeshBuilder& b, const Frame& f, const glm::vec2* rim, int n) {
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = rim[i], q = rim[(i + 1) % n];
        b.AddTriangle(f.centre, f.At(p.x, p.y), f.At(q.x, q.y), f.normal);
    }
}

// The shape in a unit box (size 1), through the frame.
void Shape(MeshBuilder& b, ColorSymbol symbol, const Frame& f, float s) {
    switch (symbol) {
        case ColorSymbol::disc: {
            std::array<glm::vec2, 20> rim;
            for (std::size_t i = 0; i < rim.size(); ++i) {
                const float a = 2.0f * kPi * float(i) / float(rim.size());
                rim[i] = glm::vec2(std::cos(a), std::sin(a)) * 0.42f * s;
            }
            Fan(b, f, rim.data(), int(rim.size()));
            break;
        }
        case ColorSymbol::square: {
            const float h = 0.36f * s;
            b.AddQuad(f.At(-h, -h), f.At(h, -h), f.At(h, h), f.At(-h, h), f.normal);
            break;
        }
        case ColorSymbol::triangle: {
            // Centred on its centroid, point up.
            const float r = 0.55f * s;
            const glm::vec2 rim[3] = {{0.0f, r},
                                      {r * std::sin(2 * kPi / 3), r * std::cos(2 * kPi / 3)},
                                      {-r * std::sin(2 * kPi / 3), r * std::cos(2 * kPi / 3)}};
            b.AddTriangle(f.At(rim[0].x, rim[0].y), f.At(rim[1].x, rim[1].y),
                          f.At(rim[2].x, rim[2].y), f.normal);
            break;
        }
        case ColorSymbol::cross: {
            const float l = 0.46f * s, w = 0.15f * s;
            b.AddQuad(f.At(-l, -w), f.At(l, -w), f.At(l, w), f.At(-l, w), f.normal);
            // The upright is split in two around the horizontal bar, so no coplanar quads overlap.
            // At size 1 the upper piece runs from y 0.15 to 0.46.
            b.AddQuad(f.At(-w, -l), f.At(w, -l), f.At(w, -w), f.At(-w, -w), f.normal);
            b.AddQuad(f.At(-w, w), f.At(w, w), f.At(w, l), f.At(-w, l), f.normal);
            break;
        }
        case ColorSymbol::star: {
            std::array<glm::vec2, 10> rim;
            for (std::size_t i = 0; i < rim.size(); ++i) {
                // Starting at a quarter turn puts an outer point straight up; even points are
                // tips, odd ones notches.
                const float a = kPi * 0.5f + kPi * float(i) / 5.0f;
                const float r = (i % 2 == 0 ? 0.52f : 0.22f) * s;
                rim[i] = glm::vec2(std::cos(a), std::sin(a)) * r;
            }
            Fan(b, f, rim.data(), int(rim.size()));
            break;
        }
    }
}

Frame MakeFrame(glm::vec3 centre, glm::vec3 normal, glm::vec3 up) {
    const glm::vec3 n = glm::normalize(normal);
    // Removes the part of up that runs along the normal, so a slanted up still gives a square
    // frame. An up parallel to the normal leaves a zero vector that can't be normalised.
    const glm::vec3 u = glm::normalize(up - n * glm::dot(up, n));
    return Frame{centre, glm::cross(u, n), u, n};
}

}  // namespace

void AddSymbolShape(MeshBuilder& b, ColorSymbol symbol, glm::vec3 centre, glm::vec3 normal,
                    glm::vec3 up, float size) {
    Shape(b, symbol, MakeFrame(centre, normal, up), size);
}

void AddColorSymbols(MeshBuilder& b, glm::vec3 centre, glm::vec3 normal, glm::vec3 up, float size) {
    const glm::vec2 uv = b.uv();
    Frame f = MakeFrame(centre, normal, up);
    const glm::vec3 base = f.centre;
    for (int k = 0; k < 5; ++k) {
        // A negative uv.y keys a vertex to palette column -uv.y - 1 (see the toon shader).
        b.SetUV({Palette::kMeshU, -float(k + 1)});
        const auto symbol = static_cast<ColorSymbol>(k);
        b.SetColor(kRimColor);
        f.centre = base + f.normal * kRimLift;
        Shape(b, symbol, f, size * kRimScale);
        b.SetColor(kFillColor);
        f.centre = base + f.normal * kFillLift;
        Shape(b, symbol, f, size);
    }
    // The caller's uv comes back, but the colour ends as white whatever it was before.
    b.SetUV(uv);
    b.SetColor(glm::vec4(1.0f));
}

}  // namespace content

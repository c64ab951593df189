#include "content/HatIcons.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/HatTemplates.h"
#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/Palette.h"
#include "content/PlayerTemplate.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

struct Triangle {
    vec3 a, b, c;  // view space: x right, y up, z away from the viewer
    vec3 color;
};

// The colour a toon material shows: its palette cell, or its plain "_BaseColor".
vec3 AlbedoOf(const engine::Material& m, vec2 uv) {
    if (m.GetTexture("_BaseMap"))
        return vec3(
            Palette::ColorAt(uv.x + m.GetVector("_uvOffset").x, m.GetFloat("_TexAtten", 1.0f)));
    return vec3(m.GetColor("_BaseColor", vec4(1.0f)));
}

std::vector<Triangle> Gather(const engine::Node& root, const glm::mat4& view) {
    std::vector<Triangle> out;
    for (auto* renderer : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const auto* filter = renderer->GetComponent<engine::MeshFilter>();
        const engine::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
        if (!mesh) continue;
        const glm::mat4 m = view * renderer->node()->localToWorld();
        const auto& v = mesh->vertices();
        const auto& uv = mesh->uv();
        const auto& materials = renderer->sharedMaterials();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& idx = mesh->GetTriangles(s);
            const engine::Material* mat =
                s < static_cast<int>(materials.size()) ? materials[s].get() : nullptr;
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                Triangle t;
                t.a = vec3(m * vec4(v[idx[i]], 1.0f));
                t.b = vec3(m * vec4(v[idx[i + 1]], 1.0f));
                t.c = vec3(m * vec4(v[idx[i + 2]], 1.0f));
                const vec2 tuv = idx[i] < uv.size() ? uv[idx[i]] : vec2(0.0f);
                t.color = mat ? AlbedoOf(*mat, tuv) : vec3(1.0f);
                out.push_back(t);
            }
        }
    }
    return out;
}

// Toon bands like the game's shader: shadow, lit and a bright cap on faces turned to the light.
vec3 Shade(const Triangle& t) {
    vec3 n = glm::cross(t.b - t.a, t.c - t.a);
    const float len = glm::length(n);
    n = len > 0.0f ? n / len : vec3(0, 0, -1);
    if (n.z > 0.0f) n = -n;  // the side we see
    const float ndl = glm::dot(n, glm::normalize(vec3(-0.45f, 0.75f, -0.5f)));
    const float band = ndl > 0.55f ? 1.05f : ndl > 0.0f ? 0.92f : 0.66f;
    return glm::min(t.color * band, vec3(1.0f));
}

void PaintHatIcon(const engine::TemplateRef& prefab, int size, engine::Texture& texture) {
    // A scratch scene of its own: the icon's nodes never meet the game's, and the game's clock
    // runs on while the shop paints its cards.
    engine::Scene scratch(engine::Scene::Clock::Keep);
    engine::Node* model = scratch.CreateNode("Icon");
    MeshBuilder head;
    head.AddSphere(vec3(0.0f), kCourierHeadRadius, 10, 16);
    AddMesh(*model, head.Build("IconHead"),
            {FlatMaterial(vec4(0.16f, 0.58f, 0.85f, 1.0f), "IconHead")});
    prefab->Instantiate(scratch, model);

    // A three-quarter view from the front, a little from above and to the right.
    const glm::mat4 view = glm::rotate(glm::mat4(1.0f), glm::radians(-14.0f), vec3(1, 0, 0)) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(152.0f), vec3(0, 1, 0));
    const std::vector<Triangle> tris = Gather(*model, view);

    vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Triangle& t : tris)
        for (const vec3& p : {t.a, t.b, t.c}) {
            lo = glm::min(lo, vec2(p));
            hi = glm::max(hi, vec2(p));
        }
    // Supersampled by 2, then averaged down; the outline is drawn at the fine size.
    constexpr int kSuper = 2;
    const int fine = size * kSuper;
    const float outlinePx = 2.0f * kSuper;
    const float scale =
        (float(fine) - 2.0f * outlinePx - 4.0f) / std::max(hi.x - lo.x, hi.y - lo.y);
    const vec2 centre = (lo + hi) * 0.5f;
    auto toPixel = [&](vec3 p) {
        return vec3((p.x - centre.x) * scale + fine * 0.5f, (p.y - centre.y) * scale + fine * 0.5f,
                    p.z);
    };

    std::vector<float> depth(static_cast<std::size_t>(fine) * fine,
                             std::numeric_limits<float>::max());
    std::vector<vec3> color(depth.size(), vec3(0.0f));
    for (const Triangle& t : tris) {
        const vec3 a = toPixel(t.a), b = toPixel(t.b), c = toPixel(t.c);
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-6f) continue;
        const vec3 shade = Shade(t);
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(fine - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(fine - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            // Only the span of this row that the triangle crosses: long thin triangles would
            // otherwise test their whole box.
            const float py = float(y) + 0.5f;
            float lo = float(x1) + 1.0f, hi = float(x0) - 1.0f;
            for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
                if ((p.y - py) * (q.y - py) > 0.0f || p.y == q.y) continue;
                const float x = p.x + (py - p.y) * (q.x - p.x) / (q.y - p.y);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            const int sx0 = std::max(x0, int(std::floor(lo - 0.5f)));
            const int sx1 = std::min(x1, int(std::ceil(hi - 0.5f)));
            for (int x = sx0; x <= sx1; ++x) {
                const float px = float(x) + 0.5f;
                const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                const std::size_t k = static_cast<std::size_t>(y) * fine + x;
                if (z >= depth[k]) continue;
                depth[k] = z;
                color[k] = shade;
            }
        }
    }

    // A dark rim round the silhouette keeps the icon readable on any card.
    const vec3 kOutline(0.16f, 0.12f, 0.22f);
    const int r = int(outlinePx);
    auto covered = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < fine && y < fine &&
               depth[static_cast<std::size_t>(y) * fine + x] != std::numeric_limits<float>::max();
    };
    // The rim: a disc stamped on every edge pixel of the shape (far fewer than the pixels
    // around it, so this stays cheap at the fine size).
    std::vector<std::uint8_t> rim(depth.size(), 0);
    for (int y = 0; y < fine; ++y)
        for (int x = 0; x < fine; ++x) {
            if (!covered(x, y)) continue;
            if (covered(x - 1, y) && covered(x + 1, y) && covered(x, y - 1) && covered(x, y + 1))
                continue;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (dx * dx + dy * dy > r * r || px < 0 || py < 0 || px >= fine || py >= fine)
                        continue;
                    rim[static_cast<std::size_t>(py) * fine + px] = 1;
                }
        }
    texture.Resize(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            vec4 sum(0.0f);
            for (int sy = 0; sy < kSuper; ++sy)
                for (int sx = 0; sx < kSuper; ++sx) {
                    const int fx = x * kSuper + sx, fy = y * kSuper + sy;
                    if (covered(fx, fy)) {
                        sum += vec4(color[static_cast<std::size_t>(fy) * fine + fx], 1.0f);
                        continue;
                    }
                    if (rim[static_cast<std::size_t>(fy) * fine + fx]) sum += vec4(kOutline, 1.0f);
                }
            const vec4 avg = sum / float(kSuper * kSuper);
            const vec3 straight = avg.w > 0.0f ? vec3(avg) / avg.w : vec3(0.0f);
            std::uint8_t* p = texture.At(x, y);
            p[0] = static_cast<std::uint8_t>(std::lround(straight.x * 255.0f));
            p[1] = static_cast<std::uint8_t>(std::lround(straight.y * 255.0f));
            p[2] = static_cast<std::uint8_t>(std::lround(straight.z * 255.0f));
            p[3] = static_cast<std::uint8_t>(std::lround(avg.w * 255.0f));
        }
}

}  // namespace

engine::Sprite RenderHatIcon(PlayerHats hat, int size) {
    engine::TemplateRef prefab = HatTemplate(hat);
    if (!prefab || size <= 0) return {};
    // Painted when first drawn or read: a headless run, which shows no shop, paints none.
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "HatIcon";
    texture->width = size;
    texture->height = size;
    texture->painter = [prefab = std::move(prefab), size](engine::Texture& t) {
        PaintHatIcon(prefab, size, t);
    };
    engine::Sprite sprite;
    sprite.texture = std::move(texture);
    return sprite;
}

engine::Sprite HatIcon(PlayerHats hat) {
    static std::map<PlayerHats, engine::Sprite> cache;
    auto it = cache.find(hat);
    if (it == cache.end()) it = cache.emplace(hat, RenderHatIcon(hat, 192)).first;
    return it->second;
}

}  // namespace content

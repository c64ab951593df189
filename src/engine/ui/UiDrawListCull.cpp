#include "engine/ui/UiDrawListCull.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

// Covers smaller than this rarely hide anything worth the test against every quad.
constexpr float kSmallestCover = 256.0f;
// A cut adds up to four quads; below this much hidden area the pixels saved do not pay.
constexpr float kLeastCutArea = 1024.0f;
constexpr std::size_t kMostPieces = 16;
// A texel scan per frame stays small: only quads that show few texels over many pixels.
constexpr long kMostTexelsScanned = 4096;
// Rasterisers snap corners to a sub-pixel grid; a tilted quad counts as hidden only this far
// inside the cover's edges, so snapping cannot move one of its pixels out from under it.
constexpr float kTiltedMargin = 1.0f / 16.0f;

struct Box {
    float x0, y0, x1, y1;
    float area() const { return (x1 - x0) * (y1 - y0); }
};

// Axis-aligned with the corners in the list's order (bottom-left first, counter-clockwise):
// the winding every upright element draws with, so a shared edge rasterises the same way in
// both quads and containment of the rectangles is containment of their pixels.
std::optional<Box> UprightBox(const UiQuad& q) {
    const glm::vec2* c = q.corners;
    if (c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x &&
        c[1].x > c[0].x && c[3].y > c[0].y)
        return Box{c[0].x, c[0].y, c[2].x, c[2].y};
    return std::nullopt;
}

Box Bounds(const UiQuad& q) {
    Box b{q.corners[0].x, q.corners[0].y, q.corners[0].x, q.corners[0].y};
    for (const glm::vec2& c : q.corners) {
        b.x0 = std::min(b.x0, c.x);
        b.y0 = std::min(b.y0, c.y);
        b.x1 = std::max(b.x1, c.x);
        b.y1 = std::max(b.y1, c.y);
    }
    return b;
}

float ScreenArea(const UiQuad& q) {
    const glm::vec2 a = q.corners[1] - q.corners[0], b = q.corners[3] - q.corners[0];
    return std::abs(a.x * b.y - a.y * b.x);
}

// Both triangles without area: the quad covers no pixel.
bool Flat(const UiQuad& q) {
    const auto cross = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
    const glm::vec2* c = q.corners;
    return cross(c[1] - c[0], c[2] - c[0]) == 0.0f && cross(c[2] - c[0], c[3] - c[0]) == 0.0f;
}

// The texels that sampling between `from` and `to` of a `size`-texel axis can read, the
// linear filter's neighbour included (which covers what nearest reads too).
bool TexelRange(float from, float to, int size, bool repeat, int& lo, int& hi) {
    const float a = std::min(from, to) * float(size) - 0.5f;
    const float b = std::max(from, to) * float(size) - 0.5f;
    if (!(a > -1e6f && b < 1e6f)) return false;
    lo = static_cast<int>(std::floor(a));
    hi = static_cast<int>(std::floor(b)) + 1;
    // Repeating textures would wrap to the far side; those quads are left as they are.
    if (repeat) return lo >= 0 && hi < size;
    lo = std::clamp(lo, 0, size - 1);
    hi = std::clamp(hi, 0, size - 1);
    return true;
}

// The one colour a quad's texture shows, when every texel its sampling can read is the same
// and each channel is 0 or 255: then texel times tint is the tint or zero, exactly, however a
// driver filters and multiplies.
std::optional<glm::vec4> SolidTexels(const UiQuad& q) {
    Texture& t = *q.texture;
    if (t.width <= 0 || t.height <= 0) return std::nullopt;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!TexelRange(q.uvMin.x, q.uvMax.x, t.width, t.repeat, x0, x1) ||
        !TexelRange(q.uvMin.y, q.uvMax.y, t.height, t.repeat, y0, y1))
        return std::nullopt;
    const long texels = long(x1 - x0 + 1) * long(y1 - y0 + 1);
    if (texels > kMostTexelsScanned || float(texels) * 4.0f > ScreenArea(q)) return std::nullopt;
    t.Realize();
    if (t.pixels.size() < std::size_t(t.width) * std::size_t(t.height) * 4u) return std::nullopt;
    const auto at = [&t](int x, int y) {
        return t.pixels.data() + (std::size_t(y) * std::size_t(t.width) + std::size_t(x)) * 4u;
    };
    const std::uint8_t* first = at(x0, y0);
    for (int k = 0; k < 4; ++k) {
        if (first[k] != 0 && first[k] != 255) return std::nullopt;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (std::memcmp(at(x, y), first, 4) != 0) return std::nullopt;
        }
    }
    return glm::vec4(first[0], first[1], first[2], first[3]) / 255.0f;
}

// Drivers turn a colour into 8-bit channels differently on the plain and the textured paths
// where a channel falls halfway between two steps (0.3 is 76.5 of 255); away from there both
// round to the same step.
bool ClearOfRoundingTies(const glm::vec4& c) {
    for (int k = 0; k < 3; ++k) {
        const float x = std::clamp(c[k], 0.0f, 1.0f) * 255.0f;
        if (std::abs(x - std::floor(x) - 0.5f) < 0.1f) return false;
    }
    return true;
}

struct Band {
    Box box;   // the opaque pixels, drawn plain
    Box rest;  // whole pixels holding the rest of the quad
    glm::vec4 color;
};

// Along one axis of an upright quad: the texel coordinate (less half a texel) at a pixel edge.
struct AxisMap {
    float p0, p1, uv0, uv1;
    int size;
    float At(float p) const {
        return (uv0 + (p - p0) / (p1 - p0) * (uv1 - uv0)) * float(size) - 0.5f;
    }
    // The pixel edge where the texel coordinate reaches t.
    float Where(float t) const {
        return p0 + ((t + 0.5f) / float(size) - uv0) / (uv1 - uv0) * (p1 - p0);
    }
};

bool Whole(float v) {
    return v == std::floor(v);
}

// The widest run of whole pixel rows (or columns) along one side of an opaque textured quad
// whose sampled texels are all one opaque colour of 0/255 channels: the inside of a sliced
// panel's edge. Those pixels can be drawn plain and the rest of the quad clipped to its
// remaining pixels, every pixel coming out as before.
std::optional<Band> OpaqueBand(const UiQuad& q) {
    const std::optional<Box> box = UprightBox(q);
    if (!box || !q.texture || q.color.w < 1.0f) return std::nullopt;
    Texture& t = *q.texture;
    if (t.width <= 0 || t.height <= 0 || t.repeat || !(q.uvMin.x < q.uvMax.x) ||
        !(q.uvMin.y < q.uvMax.y) || box->area() < 2.0f * kLeastCutArea)
        return std::nullopt;
    t.Realize();
    if (t.pixels.size() < std::size_t(t.width) * std::size_t(t.height) * 4u) return std::nullopt;
    const auto at = [&t](int x, int y) {
        return t.pixels.data() + (std::size_t(y) * std::size_t(t.width) + std::size_t(x)) * 4u;
    };
    std::optional<Band> best;
    for (int axis = 0; axis < 2; ++axis) {
        const bool rows = axis == 1;  // a band of rows along the bottom or top side
        const AxisMap along = rows ? AxisMap{box->y0, box->y1, q.uvMin.y, q.uvMax.y, t.height}
                                   : AxisMap{box->x0, box->x1, q.uvMin.x, q.uvMax.x, t.width};
        int c0 = 0, c1 = 0;  // texels read across the band
        if (rows ? !TexelRange(q.uvMin.x, q.uvMax.x, t.width, false, c0, c1)
                 : !TexelRange(q.uvMin.y, q.uvMax.y, t.height, false, c0, c1))
            continue;
        if (long(c1 - c0 + 1) * long(along.size) > 4 * kMostTexelsScanned) continue;
        const auto texel = [&](int line, int across) {
            return rows ? at(across, line) : at(line, across);
        };
        const auto uniform = [&](int line, const std::uint8_t* first) {
            for (int k = c0; k <= c1; ++k) {
                if (std::memcmp(texel(line, k), first, 4) != 0) return false;
            }
            return true;
        };
        for (int side = 0; side < 2; ++side) {
            const bool low = side == 0;  // starting at the bottom or left edge
            const float edge = low ? along.p0 : along.p1;
            if (!Whole(edge)) continue;
            const int start = std::clamp(
                low ? int(std::floor(along.At(edge))) : int(std::floor(along.At(edge))) + 1, 0,
                along.size - 1);
            const std::uint8_t* first = texel(start, c0);
            if (first[3] != 255 || (first[0] != 0 && first[0] != 255) ||
                (first[1] != 0 && first[1] != 255) || (first[2] != 0 && first[2] != 255))
                continue;
            if (!uniform(start, first)) continue;
            int end = start;  // the last uniform line, walking inwards
            const int step = low ? 1 : -1;
            while (end >= 0 && end < along.size && uniform(end, first))
                end += step;
            end -= step;
            if (end == start) continue;
            // Pixel lines whose sampled texels all lie in start..end.
            float inner = low ? std::floor(along.Where(float(end)) - 1e-3f)
                              : std::ceil(along.Where(float(end)) + 1e-3f);
            inner = std::clamp(inner, along.p0, along.p1);
            const float from = low ? edge : inner, to = low ? inner : edge;
            if (to - from < 2.0f) continue;
            // Checked again through the same rounding the drawing uses.
            int lo = 0, hi = 0;
            TexelRange(
                (from - along.p0) / (along.p1 - along.p0) * (along.uv1 - along.uv0) + along.uv0,
                (to - along.p0) / (along.p1 - along.p0) * (along.uv1 - along.uv0) + along.uv0,
                along.size, false, lo, hi);
            if (std::min(lo, hi) < std::min(start, end) || std::max(lo, hi) > std::max(start, end))
                continue;
            const glm::vec4 color = q.color * glm::vec4(first[0], first[1], first[2], 255) / 255.0f;
            if (!ClearOfRoundingTies(color)) continue;
            Band b;
            b.color = color;
            const float a0 = std::floor(rows ? box->x0 : box->y0),
                        a1 = std::ceil(rows ? box->x1 : box->y1);
            const float restFrom = low ? inner : std::floor(along.p0),
                        restTo = low ? std::ceil(along.p1) : inner;
            b.box = rows ? Box{box->x0, from, box->x1, to} : Box{from, box->y0, to, box->y1};
            b.rest = rows ? Box{a0, restFrom, a1, restTo} : Box{restFrom, a0, restTo, a1};
            if (!best || b.box.area() > best->box.area()) best = b;
        }
    }
    if (!best || best->box.area() < kLeastCutArea) return std::nullopt;
    return best;
}

bool Overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

UiQuad WithBox(const UiQuad& q, float x0, float y0, float x1, float y1) {
    UiQuad p = q;
    p.corners[0] = {x0, y0};
    p.corners[1] = {x1, y0};
    p.corners[2] = {x1, y1};
    p.corners[3] = {x0, y1};
    return p;
}

// Adds to `out` what of `q` the cover leaves to be seen: all of it, none, or (for a plain
// upright quad) the up to four rectangles around the cover. The pieces take the cover's edge
// values as they stand, so every pixel is still drawn once, by the same rule.
void CutAway(const UiQuad& q, const Box& cover, std::size_t pieces, std::vector<UiQuad>& out) {
    const Box b = Bounds(q);
    if (!Overlap(b, cover)) {
        out.push_back(q);
        return;
    }
    const std::optional<Box> upright = UprightBox(q);
    const float m = upright ? 0.0f : kTiltedMargin;
    if (b.x0 >= cover.x0 + m && b.x1 <= cover.x1 - m && b.y0 >= cover.y0 + m &&
        b.y1 <= cover.y1 - m)
        return;
    const Box hidden{std::max(b.x0, cover.x0), std::max(b.y0, cover.y0), std::min(b.x1, cover.x1),
                     std::min(b.y1, cover.y1)};
    if (!upright || q.texture || hidden.area() < kLeastCutArea || pieces + 3 > kMostPieces) {
        out.push_back(q);
        return;
    }
    if (b.y0 < hidden.y0) out.push_back(WithBox(q, b.x0, b.y0, b.x1, hidden.y0));
    if (b.x0 < hidden.x0) out.push_back(WithBox(q, b.x0, hidden.y0, hidden.x0, hidden.y1));
    if (hidden.x1 < b.x1) out.push_back(WithBox(q, hidden.x1, hidden.y0, b.x1, hidden.y1));
    if (hidden.y1 < b.y1) out.push_back(WithBox(q, b.x0, hidden.y1, b.x1, b.y1));
}

}  // namespace

void CullUiDrawList(UiDrawList& list) {
    struct Cover {
        Box box;
        std::size_t at;
    };
    // An element scaled to nothing (a button about to pop in) would still cost a draw.
    std::erase_if(list.quads, Flat);
    std::vector<Cover> covers;
    for (std::size_t i = 0; i < list.quads.size(); ++i) {
        UiQuad& q = list.quads[i];
        // Only opaque ones: blending a translucent colour, drivers round the plain and the
        // textured paths differently.
        if (q.texture && q.color.w >= 1.0f) {
            const std::optional<glm::vec4> solid = SolidTexels(q);
            if (solid && solid->w == 1.0f && ClearOfRoundingTies(q.color * *solid)) {
                q.color *= *solid;
                q.texture.reset();
                q.uvMin = glm::vec2(0.0f);
                q.uvMax = glm::vec2(1.0f);
            }
        }
        if (q.texture && q.clip.z <= q.clip.x) {
            if (const std::optional<Band> band = OpaqueBand(q)) {
                q.clip = {band->rest.x0, band->rest.y0, band->rest.x1, band->rest.y1};
                UiQuad plain = WithBox(q, band->box.x0, band->box.y0, band->box.x1, band->box.y1);
                plain.texture.reset();
                plain.color = band->color;
                plain.uvMin = glm::vec2(0.0f);
                plain.uvMax = glm::vec2(1.0f);
                plain.clip = glm::vec4(0.0f);
                // Drawn right after the quad it came from, so nothing between sees the gap.
                list.quads.insert(list.quads.begin() + long(i) + 1, std::move(plain));
                continue;
            }
        }
        if (q.texture || q.color.w < 1.0f) continue;
        if (const std::optional<Box> box = UprightBox(q); box && box->area() >= kSmallestCover)
            covers.push_back(Cover{*box, i});
    }
    if (covers.empty()) return;

    std::vector<UiQuad> kept, work, next;
    kept.reserve(list.quads.size() + 8);
    auto firstLater = covers.begin();
    for (std::size_t i = 0; i < list.quads.size(); ++i) {
        while (firstLater != covers.end() && firstLater->at <= i)
            ++firstLater;
        if (firstLater == covers.end()) {
            // Nothing after this draws opaque: the rest stays as it is.
            kept.insert(kept.end(), std::make_move_iterator(list.quads.begin() + long(i)),
                        std::make_move_iterator(list.quads.end()));
            break;
        }
        // Most quads lie under no later cover: one box test each, no copies.
        const Box bounds = Bounds(list.quads[i]);
        auto c = firstLater;
        while (c != covers.end() && !Overlap(bounds, c->box))
            ++c;
        if (c == covers.end()) {
            kept.push_back(std::move(list.quads[i]));
            continue;
        }
        work.assign(1, std::move(list.quads[i]));
        for (; c != covers.end() && !work.empty(); ++c) {
            next.clear();
            for (const UiQuad& p : work)
                CutAway(p, c->box, work.size() + next.size(), next);
            work.swap(next);
        }
        kept.insert(kept.end(), std::make_move_iterator(work.begin()),
                    std::make_move_iterator(work.end()));
    }
    list.quads = std::move(kept);
}

}  // namespace engine

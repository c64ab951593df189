/*
 * Draws UI pictures from distance formulas instead of image files. A request clamps its sizes,
 * builds a text key from them and looks it up in one shared map; on a miss it creates a texture
 * whose size is known at once but whose pixels are computed later by a stored painter. The painter
 * evaluates signed distances at pixel centres, turns them into edge coverage and, for coloured
 * pictures, stacks layers with Over. Because painting is deferred, the shading functions hold
 * copies of their parameters.
 */
#include "engine/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/PaintAhead.h"

namespace engine {

namespace {

using glm::vec2;
using glm::vec4;

// Signed distance functions: negative inside, in whatever units the caller samples in.

float SdCircle(vec2 p, float r) {
    return glm::length(p) - r;
}

// q is how far p lies beyond the box on each axis. The first term is the distance outside, the
// second the negative depth inside, and one of them is zero. For half size (2, 1), p = (5, 5)
// gives q = (3, 4) and distance 5, while the centre gives -1.
float SdBox(vec2 p, vec2 halfSize) {
    const vec2 q = glm::abs(p) - halfSize;
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
}

// Shrinks the box by r and grows the result by r, which rounds the corners and leaves the outer
// size at halfSize. r must not exceed the smaller half size.
float SdRoundBox(vec2 p, vec2 halfSize, float r) {
    return SdBox(p, halfSize - vec2(r)) - r;
}

float SdCapsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a;
    const vec2 ba = b - a;
    // h is the position of the nearest point on the segment, held to 0..1 so that the ends become
    // round caps. a and b must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Zero exactly on the outline, but only roughly a distance elsewhere: with radii (0.3, 0.12), the
// point (0.6, 0) yields 0.12 although it is 0.3 away. Edges are therefore softer along the long
// axis.
float SdEllipseApprox(vec2 p, vec2 radii) {
    return (glm::length(p / radii) - 1.0f) * std::min(radii.x, radii.y);
}

// Exact distance to a simple polygon: nearest edge, sign from the crossing count.
float SdPolygon(vec2 p, const std::vector<vec2>& v) {
    // d stays squared until the return, which saves a root per edge. The list must not be empty,
    // and neighbouring vertices must differ, since each edge is divided by its squared length.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const vec2 e = v[j] - v[i];
        const vec2 w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // Each edge crossed by the horizontal ray from p flips the sign, so an odd count means
        // inside and either winding works. Using >= at one end and < at the other keeps a shared
        // vertex from counting twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

vec2 Rotate(vec2 p, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Ten vertices at 36 degree steps, counter-clockwise, alternating between the tips (even i) and
// the notches (odd i).
std::vector<vec2> StarPolygon(float outer, float inner) {
    std::vector<vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5707964f + static_cast<float>(i) * 0.62831855f;  // from the top
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

// Coverage of a shape edge for a distance in pixels: a one-pixel ramp centred on the edge.
float Coverage(float distancePx) {
    return std::clamp(0.5f - distancePx, 0.0f, 1.0f);
}

// "Over" with straight-alpha colours.
vec4 Over(vec4 top, vec4 below) {
    // The lower layer counts only through what the top leaves open: white at alpha 0.5 over black
    // at 0.32 gives a = 0.5 + 0.32 * 0.5 = 0.66 and a grey of 0.5 / 0.66, about 0.76. Dividing by
    // a restores straight alpha, hence the early return at zero.
    const float a = top.w + below.w * (1.0f - top.w);
    if (a <= 0.0f) return vec4(0.0f);
    const glm::vec3 rgb =
        (glm::vec3(top) * top.w + glm::vec3(below) * below.w * (1.0f - top.w)) / a;
    return {rgb, a};
}

// A texture that shade fills when it is first drawn or read (a headless run never paints its
// sprites); shade gets pixel-centre coordinates with y up and returns straight RGBA.
TextureRef Rasterize(std::string name, int w, int h, std::function<vec4(vec2)> shade) {
    auto tex = std::make_shared<Texture>();
    tex->name = std::move(name);
    tex->width = w;
    tex->height = h;
    // The painter receives its texture as an argument rather than capturing tex, which would make
    // the texture own itself and never be freed.
    tex->painter = [shade = std::move(shade)](Texture& t) {
        t.Resize(t.width, t.height);
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                // Clamping keeps the scaled value within 0..255, so the cast to a byte cannot
                // wrap.
                const vec4 c = glm::clamp(shade({float(x) + 0.5f, float(y) + 0.5f}), 0.0f, 1.0f);
                std::uint8_t* px = t.At(x, y);
                for (int k = 0; k < 4; ++k)
                    px[k] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
            }
        }
    };
    // Pure shading of its own pixels: safe to paint in any quiet frame before it shows.
    PaintAhead::Add(tex);
    return tex;
}

// A white shape given by a distance function in unit coordinates ([-1, 1] across the texture).
TextureRef WhiteShape(std::string name, int size, std::function<float(vec2)> sdfUnit) {
    const float half = float(size) * 0.5f;
    // Distances are scaled by half back into pixels, because Coverage expects its ramp in pixels:
    // at size 128, a unit distance of 0.005 is 0.32 pixels and covers 0.18. Colour stays white
    // even at zero alpha, so blending neighbouring pixels adds no dark fringe.
    return Rasterize(std::move(name), size, size, [half, sdfUnit = std::move(sdfUnit)](vec2 px) {
        const vec2 p = (px - vec2(half)) / half;
        return vec4(1.0f, 1.0f, 1.0f, Coverage(sdfUnit(p) * half));
    });
}

std::map<std::string, Sprite>& Cache() {
    static std::map<std::string, Sprite> cache;
    return cache;
}

// Runs make only on a miss and returns a copy of the entry. The key must contain everything that
// affects the picture, or different requests would share one sprite.
Sprite Cached(const std::string& key, const std::function<Sprite()>& make) {
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache.emplace(key, make()).first->second;
}

// Distance to an icon in unit coordinates with y up. Parts are joined with min, cut out with
// max(a, -b), and turned into strokes with abs(d) - halfWidth.
float IconDistance(SpriteIcon icon, vec2 p) {
    switch (icon) {
        case SpriteIcon::Pause:
            return std::min(SdRoundBox(p - vec2(-0.3f, 0.0f), {0.15f, 0.58f}, 0.07f),
                            SdRoundBox(p - vec2(0.3f, 0.0f), {0.15f, 0.58f}, 0.07f));
        case SpriteIcon::Gear: {
            // Eight teeth by angular repetition around a disc, with a hole.
            const float step = 0.7853982f;
            const float a = std::atan2(p.y, p.x);
            // Turns p into the sector of the tooth on the +x axis, so one box serves for all
            // eight. A point at 100 degrees rounds to tooth 2 and is rotated back by 90 to 10
            // degrees.
            const vec2 q = Rotate(p, -std::round(a / step) * step);
            const float teeth = SdRoundBox(q - vec2(0.72f, 0.0f), {0.17f, 0.15f}, 0.04f);
            const float body = std::min(SdCircle(p, 0.62f), teeth);
            return std::max(body, -SdCircle(p, 0.25f));
        }
        case SpriteIcon::MusicNote: {
            // Rotating the sample by -tilt makes the note heads lean counter-clockwise by tilt.
            const float tilt = 0.42f;
            const float head1 =
                SdEllipseApprox(Rotate(p - vec2(-0.42f, -0.55f), -tilt), {0.25f, 0.17f});
            const float head2 =
                SdEllipseApprox(Rotate(p - vec2(0.38f, -0.39f), -tilt), {0.25f, 0.17f});
            const float stem1 = SdCapsule(p, {-0.2f, -0.5f}, {-0.2f, 0.62f}, 0.055f);
            const float stem2 = SdCapsule(p, {0.6f, -0.34f}, {0.6f, 0.78f}, 0.055f);
            const float beam = SdPolygon(
                p, {{-0.255f, 0.48f}, {0.655f, 0.64f}, {0.655f, 0.88f}, {-0.255f, 0.72f}});
            return std::min({head1, head2, stem1, stem2, beam});
        }
        case SpriteIcon::Vibration: {
            const float phone = std::abs(SdRoundBox(p, {0.27f, 0.5f}, 0.11f)) - 0.055f;
            const float button = SdCircle(p - vec2(0.0f, -0.36f), 0.055f);
            // Mirroring x lets the two capsules below draw the waves on both sides.
            vec2 m{std::abs(p.x), p.y};
            const float wave1 = SdCapsule(m, {0.5f, -0.22f}, {0.5f, 0.22f}, 0.055f);
            const float wave2 = SdCapsule(m, {0.7f, -0.12f}, {0.7f, 0.12f}, 0.055f);
            return std::min({phone, button, wave1, wave2});
        }
        case SpriteIcon::Star: {
            static const std::vector<vec2> star = StarPolygon(0.95f, 0.42f);
            // A five-pointed star reaches 0.95 up but only about 0.77 down, so it is lowered by
            // 0.06 to sit nearer the middle. Subtracting 0.02 grows the shape and rounds its tips.
            return SdPolygon(p - vec2(0.0f, -0.06f), star) - 0.02f;
        }
        case SpriteIcon::Close:
            return std::min(SdCapsule(p, {-0.56f, -0.56f}, {0.56f, 0.56f}, 0.13f),
                            SdCapsule(p, {-0.56f, 0.56f}, {0.56f, -0.56f}, 0.13f));
        case SpriteIcon::Arrow: {
            static const std::vector<vec2> arrow = {
                {-0.13f, -0.78f}, {0.13f, -0.78f}, {0.13f, 0.02f}, {0.42f, 0.02f},
                {0.0f, 0.78f},    {-0.42f, 0.02f}, {-0.13f, 0.02f}};
            return SdPolygon(p, arrow) - 0.04f;
        }
        case SpriteIcon::Hand: {
            const float finger = SdCapsule(p, {-0.2f, -0.2f}, {-0.2f, 0.62f}, 0.2f);
            const float fist = SdRoundBox(p - vec2(0.1f, -0.48f), {0.44f, 0.36f}, 0.26f);
            const float thumb = SdCapsule(p, {-0.34f, -0.52f}, {-0.56f, -0.26f}, 0.13f);
            return std::min({finger, fist, thumb});
        }
    }
    // A value outside the enum counts as outside the shape everywhere, which leaves the icon
    // transparent.
    return 1.0f;
}

// The names become part of the cache key, so each icon needs its own.
const char* IconName(SpriteIcon icon) {
    switch (icon) {
        case SpriteIcon::Pause:
            return "pause";
        case SpriteIcon::Gear:
            return "gear";
        case SpriteIcon::MusicNote:
            return "music";
        case SpriteIcon::Vibration:
            return "vibration";
        case SpriteIcon::Star:
            return "star";
        case SpriteIcon::Close:
            return "close";
        case SpriteIcon::Arrow:
            return "arrow";
        case SpriteIcon::Hand:
            return "hand";
    }
    return "icon";
}

}  // namespace

Sprite Sprites::RoundedRect(int radius) {
    // Clamping comes before the key is built, so radius 0 and radius 1 share one entry.
    radius = std::clamp(radius, 1, 512);
    const std::string key = "rrect:" + std::to_string(radius);
    return Cached(key, [&] {
        // Radius 40 gives an 88 pixel texture with a one-pixel clear edge for the ramp. The border
        // of 42 covers that edge, the corner and one straight pixel, leaving 4 pixels in the
        // middle to stretch.
        const int n = 2 * radius + 8;
        const float half = float(n) * 0.5f;
        Sprite s;
        s.texture = Rasterize("ui_" + key, n, n, [=](vec2 px) {
            const float d = SdRoundBox(px - vec2(half), vec2(half - 1.0f), float(radius));
            return vec4(1.0f, 1.0f, 1.0f, Coverage(d));
        });
        s.border = vec4(float(radius + 2));
        return s;
    });
}

Sprite Sprites::RoundedPanel(int radius, int shadowBlur, int shadowOffset) {
    radius = std::clamp(radius, 1, 512);
    shadowBlur = std::clamp(shadowBlur, 0, 256);
    shadowOffset = std::clamp(shadowOffset, 0, 256);
    const std::string key = "panel:" + std::to_string(radius) + ":" + std::to_string(shadowBlur) +
                            ":" + std::to_string(shadowOffset);
    return Cached(key, [&] {
        // The shadow reaches shadowBlur beyond a body shifted by shadowOffset, so their sum is
        // enough room on every side. The defaults give margin 26, texture size 140 and border 68,
        // again leaving 4 pixels in the middle.
        const int margin = shadowBlur + shadowOffset;
        const int n = 2 * (radius + margin) + 8;
        const float half = float(n) * 0.5f;
        const vec2 body(half - float(margin) - 1.0f);
        Sprite s;
        s.texture = Rasterize("ui_" + key, n, n, [=](vec2 px) {
            const vec2 p = px - vec2(half);
            const vec4 top(1.0f, 1.0f, 1.0f, Coverage(SdRoundBox(p, body, float(radius))));
            // A soft falloff around the offset body stands in for a blur.
            const float ds = SdRoundBox(p + vec2(0.0f, float(shadowOffset)), body, float(radius));
            // At least one, since the next line divides by it and shadowBlur may be 0.
            const float blur = std::max(float(shadowBlur), 1.0f);
            // With blur 18, t runs from 0 at 6.3 pixels inside the shifted body to 1 at 18 pixels
            // outside. The smooth curve below then fades the alpha from 0.32 to 0.
            const float t = std::clamp((ds + blur * 0.35f) / (blur * 1.35f), 0.0f, 1.0f);
            const float shadow = 0.32f * (1.0f - t * t * (3.0f - 2.0f * t));
            return Over(top, vec4(0.0f, 0.0f, 0.0f, shadow));
        });
        s.border = vec4(float(radius + margin + 2));
        s.outset = vec4(float(margin));
        return s;
    });
}

Sprite Sprites::Circle(int size) {
    size = std::clamp(size, 4, 1024);
    const std::string key = "circle:" + std::to_string(size);
    return Cached(key, [&] {
        // One pixel in unit coordinates, so the soft edge fits inside the texture instead of being
        // cut off at its border.
        const float inset = 1.0f / (float(size) * 0.5f);
        Sprite s;
        s.texture =
            WhiteShape("ui_" + key, size, [=](vec2 p) { return SdCircle(p, 1.0f - inset); });
        return s;
    });
}

Sprite Sprites::Ring(float thickness, int size) {
    size = std::clamp(size, 4, 1024);
    thickness = std::clamp(thickness, 0.01f, 1.0f);
    const std::string key =
        "ring:" + std::to_string(size) + ":" + std::to_string(std::lround(thickness * 1000.0f));
    return Cached(key, [&] {
        const float inset = 1.0f / (float(size) * 0.5f);
        const float outer = 1.0f - inset;
        Sprite s;
        s.texture = WhiteShape("ui_" + key, size, [=](vec2 p) {
            // Distance to the circle along the middle of the band, less half its width. Size 128
            // and thickness 0.2 put that circle at about 0.884 and the band from 0.784 to 0.984.
            return std::abs(glm::length(p) - (outer - thickness * 0.5f)) - thickness * 0.5f;
        });
        return s;
    });
}

Sprite Sprites::Coin(int size) {
    size = std::clamp(size, 8, 1024);
    const std::string key = "coin:" + std::to_string(size);
    return Cached(key, [&] {
        const float half = float(size) * 0.5f;
        const vec4 rim(0.80f, 0.50f, 0.02f, 1.0f);
        const vec4 face(1.0f, 0.78f, 0.16f, 1.0f);
        const vec4 emboss(0.91f, 0.62f, 0.02f, 1.0f);
        // Static, so the star still exists when the painter runs after this function has returned.
        static const std::vector<vec2> star = StarPolygon(0.36f, 0.16f);
        Sprite s;
        s.texture = Rasterize("ui_" + key, size, size, [=](vec2 px) {
            const vec2 p = (px - vec2(half)) / half;
            auto layer = [&](vec4 c, float dUnit) {
                return vec4(glm::vec3(c), Coverage(dUnit * half));
            };
            vec4 c = layer(rim, SdCircle(p, 1.0f - 1.0f / half));
            c = Over(layer(face, SdCircle(p, 0.8f)), c);
            c = Over(layer(emboss, std::abs(SdCircle(p, 0.62f)) - 0.045f), c);
            c = Over(layer(emboss, SdPolygon(p, star)), c);
            // A soft highlight on the upper left of the face.
            const float hl = SdEllipseApprox(Rotate(p - vec2(-0.32f, 0.4f), 0.7f), {0.3f, 0.12f});
            c = Over(vec4(1.0f, 1.0f, 1.0f, 0.45f * Coverage(hl * half)), c);
            // Trims every layer to the rim circle. At size 8 that circle has radius 0.75 while the
            // face has 0.8, so the face would otherwise stick out.
            c.w = std::min(c.w, Coverage(SdCircle(p, 1.0f - 1.0f / half) * half));
            return c;
        });
        return s;
    });
}

Sprite Sprites::Icon(SpriteIcon icon, int size) {
    size = std::clamp(size, 8, 1024);
    const std::string key = std::string("icon:") + IconName(icon) + ":" + std::to_string(size);
    return Cached(key, [&] {
        Sprite s;
        if (icon == SpriteIcon::Hand) {
            // White fill with a dark outline, so the hint reads on light and dark ground alike.
            const float half = float(size) * 0.5f;
            s.texture = Rasterize("ui_" + key, size, size, [=](vec2 px) {
                // The hand is drawn at 90 percent of the texture; distances are multiplied by the
                // same 0.9 to become pixels again.
                const vec2 p = (px - vec2(half)) / (half * 0.9f);
                const float d = IconDistance(icon, p) * half * 0.9f;
                const float outline = half * 0.06f;
                // Creases between the folded fingers, drawn like the outline.
                const float crease =
                    std::min(SdCapsule(p, {0.1f, -0.14f}, {0.1f, -0.34f}, 0.0f),
                             SdCapsule(p, {0.34f, -0.16f}, {0.34f, -0.34f}, 0.0f)) *
                        half * 0.9f -
                    outline * 0.5f;
                // Adding outline to d pulls the white edge inwards, by 5.76 pixels at size 192, so
                // the dark silhouette below shows as a rim. The creases are cut out of the white
                // in the same way.
                const vec4 fill(1.0f, 1.0f, 1.0f,
                                std::min(Coverage(d + outline), 1.0f - Coverage(crease)));
                return Over(fill, vec4(0.15f, 0.15f, 0.18f, Coverage(d)));
            });
        } else {
            s.texture =
                WhiteShape("ui_" + key, size, [=](vec2 p) { return IconDistance(icon, p); });
        }
        return s;
    });
}

// A later request builds a new texture, so sprites obtained before and after this call no longer
// share one.
void Sprites::ClearCache() {
    Cache().clear();
}

}  // namespace engine

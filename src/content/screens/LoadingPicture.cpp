#include "content/screens/LoadingPicture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Screen.h"

namespace content::screens {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr int kWidth = 360;
constexpr int kHeight = 640;
// Larger screens show the picture filtered rather than hold a texture this big.
constexpr int kMaxShownSize = 2048;

float Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

float Ellipse(vec2 p, vec2 c, vec2 r) {
    return (glm::length((p - c) / r) - 1.0f) * std::min(r.x, r.y);
}

float Box(vec2 p, vec2 c, vec2 half, float round = 0.0f) {
    const vec2 q = glm::abs(p - c) - half + vec2(round);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

float Capsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a;
    const vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Paints shape over colour with a one-pixel soft edge; d is in picture units (y from 0 at the
// bottom to 1.78 at the top, x from 0 to 1), px is one pixel in those units.
struct Painter {
    vec3 color;
    float px;
    void Fill(float d, vec3 c, float alpha = 1.0f) {
        const float a = std::clamp(0.5f - d / px, 0.0f, 1.0f) * alpha;
        color = glm::mix(color, c, a);
    }
};

vec3 Shade(vec2 p, float px) {
    constexpr float kHorizon = 0.62f;
    Painter paint{vec3(0.0f), px};
    // Sky: deep at the top, nearly white at the horizon.
    const float sky = std::clamp((p.y - kHorizon) / (1.78f - kHorizon), 0.0f, 1.0f);
    paint.color =
        glm::mix(vec3(0.93f, 0.97f, 1.0f), vec3(0.42f, 0.74f, 0.96f), std::pow(sky, 0.8f));
    // The sun's glow and disc, up on the right.
    const float sun = Circle(p, {0.80f, 1.46f}, 0.0f);
    paint.color =
        glm::mix(paint.color, vec3(1.0f, 0.97f, 0.82f), 0.55f * std::exp(-sun * sun * 30.0f));
    paint.Fill(Circle(p, {0.80f, 1.46f}, 0.075f), {1.0f, 0.96f, 0.70f});
    // Clouds.
    for (const vec3 c : {vec3(0.22f, 1.30f, 1.0f), vec3(0.62f, 1.17f, 0.8f)}) {
        const float s = c.z;
        float d = Ellipse(p, {c.x, c.y}, vec2(0.13f, 0.035f) * s);
        d = std::min(d, Circle(p, {c.x - 0.04f * s, c.y + 0.03f * s}, 0.05f * s));
        d = std::min(d, Circle(p, {c.x + 0.04f * s, c.y + 0.035f * s}, 0.06f * s));
        paint.Fill(d, {1.0f, 1.0f, 1.0f}, 0.95f);
    }
    // Sea: turquoise, deeper towards the viewer, with a few glints.
    if (p.y < kHorizon) {
        const float depth = std::clamp((kHorizon - p.y) / kHorizon, 0.0f, 1.0f);
        paint.color = glm::mix(vec3(0.40f, 0.86f, 0.90f), vec3(0.10f, 0.58f, 0.74f), depth);
        const float wave = std::sin(p.x * 46.0f + p.y * 9.0f) * std::sin(p.y * 140.0f);
        if (wave > 0.93f) paint.color = glm::mix(paint.color, vec3(1.0f), 0.5f);
    }
    // The island: a sand rim, a grassy top, two trees and a lighthouse.
    paint.Fill(Ellipse(p, {0.5f, 0.56f}, {0.46f, 0.085f}), {0.98f, 0.88f, 0.62f});
    paint.Fill(Ellipse(p, {0.5f, 0.585f}, {0.38f, 0.065f}), {0.45f, 0.78f, 0.33f});
    for (const vec2 t : {vec2(0.20f, 0.60f), vec2(0.29f, 0.625f)}) {
        paint.Fill(Box(p, t + vec2(0.0f, 0.025f), {0.008f, 0.03f}), {0.50f, 0.32f, 0.18f});
        paint.Fill(Circle(p, t + vec2(0.0f, 0.075f), 0.045f), {0.24f, 0.62f, 0.28f});
        paint.Fill(Circle(p, t + vec2(-0.012f, 0.09f), 0.022f), {0.36f, 0.74f, 0.36f});
    }
    {
        const vec2 base{0.80f, 0.58f};
        const float tower = Box(p, base + vec2(0.0f, 0.11f), {0.028f, 0.11f}, 0.006f);
        const bool stripe = std::fmod((p.y - base.y) / 0.044f, 2.0f) < 1.0f;
        paint.Fill(tower, stripe ? vec3(0.93f, 0.16f, 0.16f) : vec3(1.0f));
        paint.Fill(Box(p, base + vec2(0.0f, 0.245f), {0.036f, 0.022f}, 0.006f),
                   {1.0f, 0.92f, 0.45f});
        paint.Fill(Box(p, base + vec2(0.0f, 0.278f), {0.042f, 0.012f}, 0.006f),
                   {0.25f, 0.22f, 0.30f});
    }
    // The courier walking right, a tall stack of parcels held out in front of him.
    const vec3 ink{0.20f, 0.18f, 0.26f};
    const vec2 hip{0.46f, 0.70f};
    const float limb = 0.011f;
    paint.Fill(Capsule(p, hip, hip + vec2(-0.035f, -0.09f), limb), ink);
    paint.Fill(Capsule(p, hip, hip + vec2(0.04f, -0.085f), limb), ink);
    const vec2 neck = hip + vec2(0.008f, 0.11f);
    const vec2 shoulder = neck + vec2(0.0f, -0.02f);
    // The far arm goes behind the body and the stack.
    paint.Fill(Capsule(p, shoulder, shoulder + vec2(0.06f, -0.035f), limb * 0.9f), ink * 0.75f);
    paint.Fill(Capsule(p, hip, neck, limb * 1.6f), ink);
    paint.Fill(Circle(p, neck + vec2(0.01f, 0.045f), 0.034f), {1.0f, 0.58f, 0.0f});
    paint.Fill(Circle(p, neck + vec2(0.024f, 0.052f), 0.006f), ink);
    // Five parcels, each a little off the one below: carried, not glued.
    const vec3 box{0.84f, 0.62f, 0.38f};
    const vec3 boxDark{0.70f, 0.49f, 0.28f};
    const vec3 tape{0.96f, 0.86f, 0.64f};
    const float sway[5] = {0.0f, 0.008f, -0.004f, 0.010f, 0.002f};
    for (int i = 0; i < 5; ++i) {
        const vec2 c = hip + vec2(0.125f + sway[i], 0.048f + 0.058f * float(i));
        paint.Fill(Box(p, c, {0.056f, 0.027f}, 0.006f), i % 2 ? box : boxDark);
        paint.Fill(Box(p, c, {0.009f, 0.027f}), tape);
    }
    // The near arm over the bottom parcel, the hand under its edge.
    paint.Fill(Capsule(p, shoulder, shoulder + vec2(0.055f, -0.05f), limb), ink);
    return paint.color;
}

void Paint(engine::Texture& tex) {
    tex.Resize(kWidth, kHeight);
    const float px = 1.0f / float(kWidth);

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const vec2 p{(float(x) + 0.5f) * px, (float(y) + 0.5f) * px};
            const vec3 c = glm::clamp(Shade(p, px), 0.0f, 1.0f);
            std::uint8_t* out = tex.At(x, y);
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
            out[3] = 255;
        }
    }
}

// Where a w-texel row's sample for each of n pixels falls: the texel below and its weight, as
// linear filtering with the edges clamped reads them.
struct Tap {
    int low, high;
    float weight;  // of high
};
std::vector<Tap> Taps(int w, int n) {
    std::vector<Tap> taps(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float u = (float(i) + 0.5f) * float(w) / float(n) - 0.5f;
        const float below = std::floor(u);
        const int low = static_cast<int>(below);
        taps[std::size_t(i)] = {std::clamp(low, 0, w - 1), std::clamp(low + 1, 0, w - 1),
                                u - below};
    }
    return taps;
}

// Enlarges the picture to w x h with linear filtering, once, so that it is drawn texel for
// pixel: the picture filtered on every pixel of every frame of a fade costs a software
// rasteriser more than the scene under it.
void Enlarge(engine::Texture& tex, int w, int h) {
    const engine::Texture small = tex;
    tex.Resize(w, h);
    const std::vector<Tap> across = Taps(small.width, w);
    const std::vector<Tap> up = Taps(small.height, h);
    // Each row of the picture widened once, then every output row mixed from two of them.
    const std::size_t rowFloats = std::size_t(w) * 4u;
    std::vector<float> wide(std::size_t(small.height) * rowFloats);
    for (int y = 0; y < small.height; ++y) {
        const std::uint8_t* row =
            small.pixels.data() + std::size_t(y) * std::size_t(small.width) * 4u;
        float* out = wide.data() + std::size_t(y) * rowFloats;
        for (const Tap& t : across) {
            const std::uint8_t* a = row + std::size_t(t.low) * 4u;
            const std::uint8_t* b = row + std::size_t(t.high) * 4u;
            for (int k = 0; k < 4; ++k)
                *out++ = float(a[k]) + (float(b[k]) - float(a[k])) * t.weight;
        }
    }
    for (int y = 0; y < h; ++y) {
        const Tap& t = up[std::size_t(y)];
        const float* lower = wide.data() + std::size_t(t.low) * rowFloats;
        const float* upper = wide.data() + std::size_t(t.high) * rowFloats;
        std::uint8_t* out = tex.At(0, y);
        for (std::size_t i = 0; i < rowFloats; ++i) {
            // Never negative, so adding a half and truncating rounds to nearest.
            out[i] = static_cast<std::uint8_t>(lower[i] + (upper[i] - lower[i]) * t.weight + 0.5f);
        }
    }
}

}  // namespace

engine::TextureRef LoadingPicture() {
    static const engine::TextureRef picture = [] {
        auto tex = std::make_shared<engine::Texture>();
        tex->name = "ui_loading_picture";
        tex->width = kWidth;
        tex->height = kHeight;
        // Painted when first drawn: a headless run never shows it. Its shapes cost much per
        // pixel, so it is painted small and enlarged to the screen it is first shown on.
        tex->painter = [](engine::Texture& t) {
            Paint(t);
            const int w = engine::Screen::width(), h = engine::Screen::height();
            if (w > kWidth && h > kHeight && w <= kMaxShownSize && h <= kMaxShownSize)
                Enlarge(t, w, h);
        };
        return tex;
    }();
    return picture;
}

}  // namespace content::screens

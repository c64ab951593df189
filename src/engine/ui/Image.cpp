/*
 * Turns a rectangle, a colour and an optional sprite into quads on the draw list. With a sprite,
 * the rectangle is first widened by the outset, then drawn as one quad when simple or as a three
 * by three grid when sliced. Nothing is kept between calls, so each one works from the current
 * sprite, rectangle and node matrix.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::AppendQuads(UiDrawList& list, float groupAlpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const glm::vec4 color = DrawColor(groupAlpha);
    if (color.w <= 0.0f) return;
    const glm::mat4 toWorld = node()->localToWorld();
    const Rect r = rt->rect();
    glm::vec2 min = r.min();
    glm::vec2 max = r.max();

    // Without a usable texture the rectangle is one plain coloured quad. The size check also keeps
    // the border uvs below from dividing by zero.
    if (!sprite_ || sprite_.texture->width <= 0 || sprite_.texture->height <= 0) {
        AppendQuad(list, toWorld, min, max, glm::vec2(0.0f), glm::vec2(1.0f), color, nullptr);
        return;
    }

    const float ppu = std::max(sprite_.pixelsPerUnit, 1e-6f) * ppuMultiplier_;
    // The outset (a shadow, a glow) lies outside the rectangle.
    min -= glm::vec2(sprite_.outset.x, sprite_.outset.y) / ppu;
    max += glm::vec2(sprite_.outset.z, sprite_.outset.w) / ppu;

    if (type_ == ImageType::Simple) {
        if (preserveAspect_) {
            const glm::vec2 px = sprite_.pixelSize();
            const glm::vec2 size = max - min;
            if (px.x > 0.0f && px.y > 0.0f && size.x > 0.0f && size.y > 0.0f) {
                const float aspect = px.x / px.y;
                glm::vec2 fit = size;
                // The side that is too long shrinks: a square sprite in a 200 by 100 rectangle has
                // 2 > 1, so the width becomes 100 and the quad is centred.
                if (size.x / size.y > aspect)
                    fit.x = size.y * aspect;
                else
                    fit.y = size.x / aspect;
                const glm::vec2 c = (min + max) * 0.5f;
                min = c - fit * 0.5f;
                max = c + fit * 0.5f;
            }
        }
        AppendQuad(list, toWorld, min, max, sprite_.uvMin, sprite_.uvMax, color, sprite_.texture);
        return;
    }

    // Sliced: borders in local units, shrunk together when the rectangle is too small for them.
    glm::vec4 b = sprite_.border / ppu;
    const glm::vec2 size = max - min;
    // Borders of 30 and 10 on a width of 20 give k = 0.5, so they become 15 and 5 and the middle
    // column has no width.
    if (b.x + b.z > size.x && b.x + b.z > 0.0f) {
        const float k = size.x / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > size.y && b.y + b.w > 0.0f) {
        const float k = size.y / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const glm::vec2 texSize(float(sprite_.texture->width), float(sprite_.texture->height));
    // Uv borders come from the unshrunk border, so a squeezed corner still shows all its texels.
    const glm::vec4 ub = sprite_.border / glm::vec4(texSize, texSize);
    const float xs[4] = {min.x, min.x + b.x, max.x - b.z, max.x};
    const float ys[4] = {min.y, min.y + b.y, max.y - b.w, max.y};
    const float us[4] = {sprite_.uvMin.x, sprite_.uvMin.x + ub.x, sprite_.uvMax.x - ub.z,
                         sprite_.uvMax.x};
    const float vs[4] = {sprite_.uvMin.y, sprite_.uvMin.y + ub.y, sprite_.uvMax.y - ub.w,
                         sprite_.uvMax.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            AppendQuad(list, toWorld, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                       {us[i + 1], vs[j + 1]}, color, sprite_.texture);
        }
    }
}

}  // namespace engine

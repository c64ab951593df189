/*
 * Turns a UTF-8 string into textured quads inside the element's rectangle. The text is decoded,
 * broken into lines and measured in raster pixels at the element's current scale, then the quads
 * are scaled back to canvas units and placed by the node's matrix. PixelScale, PixelSize and
 * Magnification are shared by measuring, preparing and drawing, so a change to one affects all
 * three. When there is an outline, the rims of the whole text are added before its fills.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<std::uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    // Each code point uses at least one byte, so the byte count is always enough.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string fails here, before any byte past the end is
        // read.
        bool ok = i + std::size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the first byte is skipped, so valid text right after a broken sequence
            // survives. E2 82 at the end of a string yields two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

Text::Text() : font_(Font::Default()) {
    SetColor({0.2f, 0.2f, 0.2f, 1.0f});
}

void Text::SetFont(std::shared_ptr<Font> font) {
    font_ = font ? std::move(font) : Font::Default();
}

// Raster pixels per canvas unit, from the vertical scale alone; abs keeps it positive for mirrored
// nodes.
float Text::PixelScale() const {
    return std::abs(node()->lossyScale().y);
}

int Text::PixelSize(float pixelScale) const {
    return std::clamp(static_cast<int>(std::lround(fontSize_ * pixelScale)), 1,
                      Font::kMaxPixelSize);
}

// The factor that PixelSize loses to its upper limit. Were the limit 256 and the wanted size 512,
// glyphs would be rastered at 256 and drawn twice as large.
float Text::Magnification(float pixelScale) const {
    const float wanted = fontSize_ * pixelScale;
    const auto largest = static_cast<float>(Font::kMaxPixelSize);
    return wanted > largest ? wanted / largest : 1.0f;
}

// Kerning towards the next character is counted with the current one, and a missing glyph adds no
// width of its own.
float Text::Advance(const std::vector<std::uint32_t>& cps, std::size_t i, int pixelSize) const {
    const Font::Glyph* g = font_->GetGlyph(cps[i], pixelSize);
    float a = g ? g->advance : 0.0f;
    if (i + 1 < cps.size()) a += font_->Kerning(cps[i], cps[i + 1], pixelSize);
    return a;
}

// Greedy breaking in one pass. Lines are half-open ranges into cps that leave out the newline or
// space that ended them. The result has at least one line, even for empty input, and a word with
// no space before it on its line may exceed maxWidth.
std::vector<Text::Line> Text::BreakLines(const std::vector<std::uint32_t>& cps, int pixelSize,
                                         float maxWidth) const {
    std::vector<Line> lines;
    Line cur;
    std::size_t lastSpace = std::string::npos;
    float widthAtSpace = 0.0f;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '\n') {
            cur.end = i;
            lines.push_back(cur);
            cur = Line{i + 1, i + 1, 0.0f};
            lastSpace = std::string::npos;
            continue;
        }
        const float a = Advance(cps, i, pixelSize);
        if (wrap_ && cps[i] != ' ' && cur.width + a > maxWidth && lastSpace != std::string::npos) {
            // Break at the last space: it ends this line and starts nothing.
            lines.push_back(Line{cur.begin, lastSpace, widthAtSpace});
            cur.begin = lastSpace + 1;
            cur.width = 0.0f;
            // Characters after the space were counted in the old line and are measured again for
            // the new one. With advances of 10 and maxWidth 45, "aa bb" overflows at the last b:
            // the first line keeps width 20, and the new one restarts at 10 for the first b.
            for (std::size_t k = cur.begin; k < i; ++k)
                cur.width += Advance(cps, k, pixelSize);
            lastSpace = std::string::npos;
        }
        if (cps[i] == ' ') {
            lastSpace = i;
            widthAtSpace = cur.width;
        }
        cur.width += a;
    }
    cur.end = cps.size();
    lines.push_back(cur);
    return lines;
}

float Text::preferredWidth() const {
    if (!font_ || text_.empty()) return 0.0f;
    const float k = PixelScale();
    // A node scaled to nothing has no raster size, and the result is divided by k.
    if (k <= 0.0f) return 0.0f;
    const int px = PixelSize(k);
    const auto cps = DecodeUtf8(text_);
    float widest = 0.0f;
    for (const Line& l : BreakLines(cps, px, 0.0f))
        widest = std::max(widest, l.width);
    // Measured at the raster size; convert back to canvas units.
    return widest * Magnification(k) / k;
}

// Requests the glyphs, and their rims when there is an outline, at the raster size AppendQuads
// works with, but emits nothing.
void Text::PrepareDraw() {
    if (!font_ || text_.empty()) return;
    const float k = PixelScale();
    if (k <= 0.0f) return;
    const int px = PixelSize(k);
    const float rimPixels = outlineWidth_ * k / Magnification(k);
    for (std::uint32_t cp : DecodeUtf8(text_)) {
        font_->GetGlyph(cp, px);
        if (outlineWidth_ > 0.0f) font_->GetRimGlyph(cp, px, rimPixels);
    }
}

void Text::AppendQuads(UiDrawList& list, float groupAlpha) {
    const RectTransform* rt = rectTransform();
    if (!rt || !font_ || text_.empty()) return;
    const glm::vec4 color = DrawColor(groupAlpha);
    if (color.w <= 0.0f) return;
    const float k = PixelScale();
    if (k <= 0.0f) return;
    const int px = PixelSize(k);
    // Huge text is laid out at the largest raster and magnified, so its size stays right.
    const float magnification = Magnification(k);
    const float unitsPerLayoutPixel = magnification / k;

    const glm::mat4 toWorld = node()->localToWorld();
    // Layout runs in "pixel-local" units: one unit is one raster pixel, which is one screen
    // pixel unless magnified.
    const Rect r = rt->rect();
    // At scale 2 without magnification a layout pixel is 0.5 units, so a rectangle 100 units wide
    // offers 200 pixels to the lines.
    const glm::vec2 rmin = r.min() / unitsPerLayoutPixel;
    const glm::vec2 rmax = r.max() / unitsPerLayoutPixel;
    const auto cps = DecodeUtf8(text_);
    const std::vector<Line> lines = BreakLines(cps, px, rmax.x - rmin.x);
    const Font::LineMetrics m = font_->Metrics(px);
    const float lineStep = m.lineHeight * lineSpacing_;
    // Height from the first line's ascent to the last line's descent: three lines with step 24,
    // ascent 16 and descent -4 take 2 * 24 + 20 = 68.
    const float block = float(lines.size() - 1) * lineStep + (m.ascent - m.descent);

    // Relies on the enum listing the alignments row by row, three to a row: value 5 is row 1,
    // column 2, the middle right.
    const int a = static_cast<int>(alignment_);
    const int row = a / 3;  // 0 upper, 1 middle, 2 lower
    const int col = a % 3;  // 0 left, 1 centre, 2 right
    float top = rmax.y;
    if (row == 1) top = (rmin.y + rmax.y) * 0.5f + block * 0.5f;
    if (row == 2) top = rmin.y + block;
    float baseline = top - m.ascent;

    // Unrotated, uniformly scaled text lands on whole screen pixels, which keeps it crisp.
    const bool axisAligned = magnification == 1.0f && std::abs(toWorld[0][1]) < 1e-4f &&
                             std::abs(toWorld[1][0]) < 1e-4f && toWorld[0][0] > 0.0f &&
                             std::abs(toWorld[0][0] - toWorld[1][1]) < 1e-4f * toWorld[1][1];
    const glm::vec2 origin(toWorld[3]);
    // Rounds the final screen position, not the local one: origin 10.3 and offset 4.5 make 14.8,
    // which snaps to 15, so the offset becomes 4.7.
    auto snap = [&](float v, float o) { return axisAligned ? std::round(o + v) - o : v; };

    const TextureRef& atlas = font_->atlas();
    const glm::vec2 texel(1.0f / float(atlas->width), 1.0f / float(atlas->height));
    // Where each glyph's pen stands, so a rim can go down under all of them before the fill.
    struct Placed {
        std::uint32_t codepoint;
        glm::vec2 pen;  // on whole pixels where the text is crisp
    };
    std::vector<Placed> placed;
    placed.reserve(cps.size());
    for (const Line& line : lines) {
        float pen = rmin.x;
        if (col == 1) pen = (rmin.x + rmax.x) * 0.5f - line.width * 0.5f;
        if (col == 2) pen = rmax.x - line.width;
        const float y = snap(baseline, origin.y);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            // Each glyph on whole pixels; the pen itself keeps its fractions for spacing.
            placed.push_back({cps[i], {snap(pen, origin.x), y}});
            pen += Advance(cps, i, px);
        }
        baseline -= lineStep;
    }
    auto append = [&](const Font::Glyph* g, glm::vec2 pen, glm::vec4 tint) {
        // A glyph without pixels needs no quad; its advance is already part of the pen positions.
        if (!g || g->width <= 0 || g->height <= 0) return;
        const glm::vec2 gmin = pen + glm::vec2(float(g->left), float(g->bottom));
        const glm::vec2 gmax = gmin + glm::vec2(float(g->width), float(g->height));
        const glm::vec2 uv0 = glm::vec2(float(g->atlasX), float(g->atlasY)) * texel;
        const glm::vec2 uv1 =
            glm::vec2(float(g->atlasX + g->width), float(g->atlasY + g->height)) * texel;
        AppendQuad(list, toWorld, gmin * unitsPerLayoutPixel, gmax * unitsPerLayoutPixel, uv0, uv1,
                   tint, atlas);
    };
    if (outlineWidth_ > 0.0f) {
        glm::vec4 rim = outlineColor_;
        // The outline fades with the text and its group: rim alpha 0.8 with text alpha 0.5 gives
        // 0.4.
        rim.w *= color.w;
        // One baked rim per glyph: it fades as one layer, where copies of the glyph stacked
        // round it would darken wherever they overlap.
        const float rimPixels = outlineWidth_ / unitsPerLayoutPixel;
        for (const Placed& p : placed)
            append(font_->GetRimGlyph(p.codepoint, px, rimPixels), p.pen, rim);
    }
    // Fills come after all rims, so the rim of one letter cannot cover its neighbour.
    for (const Placed& p : placed)
        append(font_->GetGlyph(p.codepoint, px), p.pen, color);
}

}  // namespace engine

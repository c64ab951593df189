#include "engine/backend/gl/GlUiPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/backend/gl/GlShaders.h"
#include "engine/core/FrameTimings.h"

namespace engine::gl {

bool GlUiPass::Init() {
    if (!program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment)) return false;
    uScreen_ = program_.Uniform("uScreen");
    uTexture_ = program_.Uniform("uTexture");
    if (!plain_.Build("ui plain", shaders::kUiVertex, shaders::kUiPlainFragment)) return false;
    uPlainScreen_ = plain_.Uniform("uScreen");
    if (!faded_.Build("ui faded", shaders::kUiVertex, shaders::kUiFadedFragment)) return false;
    uFadedScreen_ = faded_.Uniform("uScreen");
    uFadedTexture_ = faded_.Uniform("uTexture");
    glGenSamplers(1, &nearest_);
    glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    return true;
}

void GlUiPass::Release() {
    program_.Release();
    plain_.Release();
    faded_.Release();
    if (nearest_) glDeleteSamplers(1, &nearest_);
    nearest_ = 0;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    indexQuads_ = 0;
}

namespace {

bool Whole(float v) {
    return std::abs(v - std::round(v)) < 1e-3f;
}

// Spans `pixels` with `texels` of a `size`-texel picture, texel edges on pixel edges.
bool TexelPerPixel(float pixels, float uvFrom, float uvTo, int size) {
    const float from = uvFrom * float(size), to = uvTo * float(size);
    return Whole(from) && Whole(to) && std::abs(std::abs(to - from) - pixels) < 1e-3f;
}

// A plain opaque quad that can fill whole raster tiles (64 x 64 on llvmpipe) is drawn without
// blending: with alpha 1 the blend gives the source exactly, and an unblended quad lets a
// software rasteriser skip reading the pixels under it, or drop what it had queued for a tile
// it covers.
bool OpaqueOverTiles(const UiQuad& q) {
    if (q.texture || q.color.w < 1.0f) return false;
    const glm::vec2 a = q.corners[1] - q.corners[0], b = q.corners[3] - q.corners[0];
    return std::abs(a.x * b.y - a.y * b.x) >= 64.0f * 64.0f;
}

// The alpha an opaque picture in white is faded to, for the blend to apply as its constant
// (negative when the quad is not one): the texels' alpha times the quad's is then the quad's,
// and the colour multiplies nothing, so both ways give the same pixels.
float FadeOf(const UiQuad& q, const GlTextureCache& textures) {
    if (!q.texture || q.color.x != 1.0f || q.color.y != 1.0f || q.color.z != 1.0f ||
        q.color.w < 0.0f || q.color.w > 1.0f || !textures.Opaque(q.texture))
        return -1.0f;
    return q.color.w;
}

// Pixels p0..p1 show texels t0..t1.
UiSamples SamplesAlong(float p0, float p1, float t0, float t1) {
    if (p1 <= p0 || t1 <= t0) return UiSamples::Filtered;
    const float step = std::round((t1 - t0) / (p1 - p0));
    // A whole number of texels per pixel, to within a thousandth of a texel over the quad:
    // then every pixel centre falls at the same place between two texels.
    if (step < 1.0f || std::abs((t1 - t0) - step * (p1 - p0)) > 1e-3f) return UiSamples::Filtered;
    const float first = t0 + step * (std::floor(p0) + 0.5f - p0);
    const float f = first - std::floor(first);
    if (std::abs(f - 0.5f) < 1e-3f) return UiSamples::OnCentres;
    if (f < 1e-3f || f > 1.0f - 1e-3f) return UiSamples::OnEdges;
    return UiSamples::Filtered;
}

// The texels that linear filtering reaches sampling between t0 and t1.
glm::ivec2 Reach(float t0, float t1, int size) {
    return {std::max(int(std::floor(t0 - 0.5f)), 0),
            std::min(int(std::floor(t1 - 0.5f)) + 1, size - 1)};
}

// Whether every row that the quad's filtering reaches holds one colour over the texels it
// reaches along the other axis: a slice stretched along that axis, sampled anywhere alike.
bool SameAlong(const Texture& t, glm::vec2 tMin, glm::vec2 tMax, bool alongY) {
    const glm::ivec2 x = Reach(tMin.x, tMax.x, t.width), y = Reach(tMin.y, tMax.y, t.height);
    auto at = [&](int i, int j) {
        std::uint32_t v;
        std::memcpy(
            &v, t.pixels.data() + (std::size_t(j) * std::size_t(t.width) + std::size_t(i)) * 4u, 4);
        return v;
    };
    if (!alongY) {
        for (int j = y.x; j <= y.y; ++j)
            for (int i = x.x + 1; i <= x.y; ++i)
                if (at(i, j) != at(x.x, j)) return false;
    } else {
        for (int i = x.x; i <= x.y; ++i)
            for (int j = y.x + 1; j <= y.y; ++j)
                if (at(i, j) != at(i, y.x)) return false;
    }
    return true;
}

// The largest picture checked for one colour along a slice and copied between its texels.
constexpr int kNearestCopyMax = 256;

}  // namespace

// A picture drawn upright, shrunk a whole number of times (a panel's corner painted at canvas
// size and shown at half), samples each pixel either on a texel centre, the same nearest, or
// halfway between texels: one fixed mix that a copy of the picture holds ready, sampled nearest.
// A slice stretched along a run of one colour samples the same anywhere along it.
bool GlUiPass::NearestCopy(const UiQuad& q, GlTextureCache& textures, glm::ivec4 scissor) {
    const Texture& t = *q.texture;
    const glm::vec2* c = q.corners;
    const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x &&
                         c[1].x == c[2].x && c[1].x > c[0].x && c[3].y > c[0].y;
    if (!upright || !t.filterLinear || t.repeat || t.width > kNearestCopyMax ||
        t.height > kNearestCopyMax ||
        t.pixels.size() < std::size_t(t.width) * std::size_t(t.height) * 4u)
        return false;
    const glm::vec2 size(float(t.width), float(t.height));
    const glm::vec2 tMin = q.uvMin * size, tMax = q.uvMax * size;
    UiSamples x = SamplesAlong(c[0].x, c[1].x, tMin.x, tMax.x);
    UiSamples y = SamplesAlong(c[0].y, c[3].y, tMin.y, tMax.y);
    if (x == UiSamples::Filtered && tMax.x > tMin.x && SameAlong(t, tMin, tMax, false))
        x = UiSamples::Anywhere;
    if (y == UiSamples::Filtered && tMax.y > tMin.y && SameAlong(t, tMin, tMax, true))
        y = UiSamples::Anywhere;
    if (x == UiSamples::Filtered || y == UiSamples::Filtered) return false;
    if (x == UiSamples::Anywhere || y == UiSamples::Anywhere)
        return PlainStrips(q, x, y, tMin, tMax, scissor);
    const bool edgesX = x == UiSamples::OnEdges, edgesY = y == UiSamples::OnEdges;
    const GLuint texture = textures.Between(q.texture, edgesX, edgesY);
    if (texture == 0) return false;
    // On the copy a texel edge of the picture is the centre of the texel after it.
    glm::vec2 uvMin = q.uvMin, uvMax = q.uvMax;
    if (edgesX) {
        uvMin.x = (tMin.x + 0.5f) / (size.x + 1.0f);
        uvMax.x = (tMax.x + 0.5f) / (size.x + 1.0f);
    }
    if (edgesY) {
        uvMin.y = (tMin.y + 0.5f) / (size.y + 1.0f);
        uvMax.y = (tMax.y + 0.5f) / (size.y + 1.0f);
    }
    AppendQuad(q.corners[0], q.corners[2], uvMin, uvMax, q.color,
               Run{texture, Fill::TexelPerPixel, true, scissor});
    return true;
}

// A slice of one colour along an axis shows one colour per pixel row (or column) across it:
// each run of rows alike is drawn plain, in the colour the picture gives it, and rows the
// picture leaves clear are not drawn (false, nothing added, where a colour would round apart). The
// rows keep the quad's own edges, so the rasteriser picks the same pixels.
bool GlUiPass::PlainStrips(const UiQuad& q, UiSamples x, UiSamples y, glm::vec2 tMin,
                           glm::vec2 tMax, glm::ivec4 scissor) {
    const Texture& t = *q.texture;
    const bool rows = x == UiSamples::Anywhere;  // one colour along x: strips stacked up y
    const UiSamples across = rows ? y : x;
    const int axis = rows ? 1 : 0;
    const float p0 = q.corners[0][axis], p1 = q.corners[2][axis];
    const float t0 = tMin[axis], t1 = tMax[axis];
    const float step = std::round((t1 - t0) / (p1 - p0));
    const int size = rows ? t.height : t.width;
    // Any texel of the stretched run serves; the middle one is surely inside it.
    const int other = rows ? std::clamp(int(std::floor((tMin.x + tMax.x) * 0.5f)), 0, t.width - 1)
                           : std::clamp(int(std::floor((tMin.y + tMax.y) * 0.5f)), 0, t.height - 1);
    auto texel = [&](int i) {
        i = std::clamp(i, 0, size - 1);
        const int tx = rows ? other : i, ty = rows ? i : other;
        const std::uint8_t* p =
            t.pixels.data() + (std::size_t(ty) * std::size_t(t.width) + std::size_t(tx)) * 4u;
        return glm::ivec4(p[0], p[1], p[2], p[3]);
    };
    auto colourAt = [&](float centre) {
        const float v = t0 + step * (centre - p0);
        if (across == UiSamples::OnEdges) {
            const int i = int(std::round(v));
            return (texel(i - 1) + texel(i) + 1) / 2;
        }
        if (across == UiSamples::OnCentres) return texel(int(std::floor(v)));
        return texel(int(std::floor((t0 + t1) * 0.5f)));
    };
    const std::size_t runs = quadRuns_.size(), vertices = vertices_.size();
    bool plain = true;
    float from = p0;
    glm::ivec4 runColour(-1);
    auto flush = [&](float to) {
        if (runColour.x >= 0 && runColour.w > 0 && to > from) {
            const glm::vec4 c = q.color * glm::vec4(runColour) / 255.0f;
            // Opaque, the two paths give the very same pixels away from ties; blended, they
            // may round a level apart, as linear filtering itself does between texels.
            plain = plain && (c.w < 1.0f || ClearOfRoundingTies(c));
            glm::vec2 lo = q.corners[0], hi = q.corners[2];
            lo[axis] = from;
            hi[axis] = to;
            AppendQuad(lo, hi, glm::vec2(0.0f), glm::vec2(1.0f), c,
                       Run{0, Fill::Plain, true, scissor});
        }
        from = to;
    };
    for (float a = p0; a < p1;) {
        const float b = std::min(std::floor(a) + 1.0f, p1);
        const float centre = std::floor(a) + 0.5f;
        const glm::ivec4 colour = centre >= a && centre <= b ? colourAt(centre) : runColour;
        if (colour != runColour) {
            flush(a);
            runColour = colour;
        }
        a = b;
    }
    flush(p1);
    if (plain) return true;
    // A colour the two paths round apart: the quad is filtered after all.
    quadRuns_.resize(runs);
    vertices_.resize(vertices);
    return false;
}

void GlUiPass::AppendQuad(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvMin, glm::vec2 uvMax,
                          glm::vec4 colour, const Run& run) {
    quadRuns_.push_back(run);
    const glm::vec2 at[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const float u[4] = {uvMin.x, uvMax.x, uvMax.x, uvMin.x};
    const float v[4] = {uvMin.y, uvMin.y, uvMax.y, uvMax.y};
    for (int k = 0; k < 4; ++k)
        vertices_.push_back(
            Vertex{at[k].x, at[k].y, u[k], v[k], colour.x, colour.y, colour.z, colour.w});
}

void GlUiPass::AppendQuad(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvMin, glm::vec2 uvMax,
                          const glm::vec4 (&colours)[4], const Run& run) {
    quadRuns_.push_back(run);
    const glm::vec2 at[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const float u[4] = {uvMin.x, uvMax.x, uvMax.x, uvMin.x};
    const float v[4] = {uvMin.y, uvMin.y, uvMax.y, uvMax.y};
    for (int k = 0; k < 4; ++k) {
        const glm::vec4& c = colours[k];
        vertices_.push_back(Vertex{at[k].x, at[k].y, u[k], v[k], c.x, c.y, c.z, c.w});
    }
}

// A fading picture costs a software rasteriser a texture read on every pixel of the screen,
// nearly three times what it pays for an upright rectangle of one plane of colour. The fade
// shrinks any error of the picture's own colours by its alpha, so a raster tile that a plane fits
// closely enough for this alpha is drawn plain (on a GPU, where the cost is nothing, it looks
// the same). The tiles cover the picture's pixels exactly once, so their order does not matter
// and all the plain ones go in one draw.
bool GlUiPass::FadedTiles(const UiQuad& q, const Run& run, glm::ivec2 viewport) {
    const Texture& t = *q.texture;
    const glm::vec2 size(float(t.width), float(t.height));
    if (q.uvMax.x <= q.uvMin.x || q.uvMax.y <= q.uvMin.y) return false;
    const glm::ivec2 quadLo(glm::round(q.corners[0])), quadHi(glm::round(q.corners[2]));
    const glm::ivec2 texelLo(glm::round(q.uvMin * size));
    std::erase_if(tiledPictures_, [](const TiledPicture& p) { return p.texture.expired(); });
    auto cut = std::find_if(tiledPictures_.begin(), tiledPictures_.end(), [&](const auto& p) {
        return p.texture.lock() == q.texture && p.version == t.version && p.quadLo == quadLo &&
               p.quadHi == quadHi && p.texelLo == texelLo && p.viewport == viewport;
    });
    if (cut == tiledPictures_.end()) {
        // Cut and fitted once, when first shown; the fade then only picks tiles.
        tiledPictures_.push_back(TiledPicture{q.texture, t.version, quadLo, quadHi, texelLo,
                                              viewport,
                                              CutFadeTiles(t, quadLo, quadHi, texelLo, viewport)});
        cut = tiledPictures_.end() - 1;
    }
    const std::vector<FadeTile>& tiles = cut->tiles;
    const auto plain = [&](const FadeTile& tile) { return FitsAtFade(tile.error, run.fade); };
    if (std::none_of(tiles.begin(), tiles.end(), plain)) return false;
    const Run flat{0, Fill::Plain, run.blend, run.scissor};
    for (const FadeTile& tile : tiles) {
        if (!plain(tile)) continue;
        glm::vec4 colours[4];
        for (int k = 0; k < 4; ++k)
            colours[k] = glm::vec4(tile.corner[k], run.fade);
        AppendQuad(glm::vec2(tile.lo), glm::vec2(tile.hi), tile.uvLo, tile.uvHi, colours, flat);
    }
    for (const FadeTile& tile : tiles) {
        if (!plain(tile))
            AppendQuad(glm::vec2(tile.lo), glm::vec2(tile.hi), tile.uvLo, tile.uvHi, q.color, run);
    }
    return true;
}

// A picture drawn upright, texel for pixel, samples the same nearest as filtered: every pixel
// centre falls on a texel centre.
GlUiPass::Fill GlUiPass::FillOf(const UiQuad& q, bool unscaled) {
    if (!q.texture) return Fill::Plain;
    const Texture& t = *q.texture;
    const glm::vec2* c = q.corners;
    const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x &&
                         c[1].x == c[2].x && c[1].x > c[0].x && c[3].y > c[0].y;
    if (!unscaled || !upright || !t.filterLinear || t.width <= 0 || t.height <= 0)
        return Fill::Filtered;
    if (!Whole(c[0].x) || !Whole(c[0].y) || !Whole(c[2].x) || !Whole(c[2].y)) return Fill::Filtered;
    return TexelPerPixel(c[1].x - c[0].x, q.uvMin.x, q.uvMax.x, t.width) &&
                   TexelPerPixel(c[3].y - c[0].y, q.uvMin.y, q.uvMax.y, t.height)
               ? Fill::TexelPerPixel
               : Fill::Filtered;
}

bool GlUiPass::HidesScreen(const UiDrawList& list, int screenWidth, int screenHeight,
                           GlTextureCache& textures) {
    for (const UiQuad& q : list.quads) {
        const glm::vec2* c = q.corners;
        const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x &&
                             c[1].x == c[2].x && c[1].x > c[0].x && c[3].y > c[0].y;
        if (!upright || q.color.w < 1.0f || q.clip.z > q.clip.x) continue;
        if (c[0].x > 0.0f || c[0].y > 0.0f || c[2].x < float(screenWidth) ||
            c[2].y < float(screenHeight))
            continue;
        // Filtering between opaque texels (or clamped at the edge) gives opaque samples.
        if (q.texture) textures.Get(q.texture);
        if (textures.Opaque(q.texture)) return true;
    }
    return false;
}

std::vector<glm::vec4> GlUiPass::OpaqueRects(const UiDrawList& list, GlTextureCache& textures,
                                             std::size_t most, float minSide) {
    std::vector<glm::vec4> rects;
    for (const UiQuad& q : list.quads) {
        const glm::vec2* c = q.corners;
        const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x &&
                             c[1].x == c[2].x && c[1].x > c[0].x && c[3].y > c[0].y;
        if (!upright || q.color.w < 1.0f) continue;
        glm::vec4 r(c[0].x, c[0].y, c[2].x, c[2].y);
        // A clipped quad is sure to be drawn only inside its clip.
        if (q.clip.z > q.clip.x)
            r = glm::vec4(std::max(r.x, q.clip.x), std::max(r.y, q.clip.y), std::min(r.z, q.clip.z),
                          std::min(r.w, q.clip.w));
        if (r.z - r.x < minSide || r.w - r.y < minSide) continue;
        // Filtering between opaque texels (or clamped at the edge) gives opaque samples.
        if (q.texture) textures.Get(q.texture);
        if (textures.Opaque(q.texture)) rects.push_back(r);
    }
    if (rects.size() > most) {
        auto area = [](const glm::vec4& r) { return (r.z - r.x) * (r.w - r.y); };
        std::stable_sort(rects.begin(), rects.end(),
                         [&](const glm::vec4& a, const glm::vec4& b) { return area(a) > area(b); });
        rects.resize(most);
    }
    return rects;
}

void GlUiPass::Draw(const UiDrawList& list, int screenWidth, int screenHeight, int viewportWidth,
                    int viewportHeight, GlTextureCache& textures) {
    drawCalls_ = 0;
    if (list.quads.empty() || !program_.valid() || !plain_.valid()) return;
    vertices_.clear();
    vertices_.reserve(list.quads.size() * 4);
    quadRuns_.clear();
    const bool unscaled = screenWidth == viewportWidth && screenHeight == viewportHeight;
    for (const UiQuad& q : list.quads) {
        // The texture is looked up (and made real) before its size is read.
        const GLuint texture = textures.Get(q.texture);
        // A quad split by the cull keeps to its own pixels, the rest drawn plain after it;
        // on a scaled overlay the clip's pixels are not whole and the quad is drawn whole.
        glm::ivec4 scissor{0};
        if (unscaled && q.clip.z > q.clip.x && q.clip.w > q.clip.y)
            scissor = glm::ivec4(int(q.clip.x), int(q.clip.y), int(q.clip.z - q.clip.x),
                                 int(q.clip.w - q.clip.y));
        const Fill fill = FillOf(q, unscaled);
        if (fill == Fill::Filtered && unscaled && NearestCopy(q, textures, scissor)) continue;
        Run run{texture, fill, !OpaqueOverTiles(q), scissor};
        if (fill != Fill::Plain) run.fade = FadeOf(q, textures);
        if (fill == Fill::TexelPerPixel && run.fade >= 0.0f && run.scissor.z == 0 &&
            FadedTiles(q, run, {viewportWidth, viewportHeight}))
            continue;
        quadRuns_.push_back(run);
        // Corners go bottom-left, bottom-right, top-right, top-left; uv follows.
        const float u[4] = {q.uvMin.x, q.uvMax.x, q.uvMax.x, q.uvMin.x};
        const float v[4] = {q.uvMin.y, q.uvMin.y, q.uvMax.y, q.uvMax.y};
        for (int k = 0; k < 4; ++k) {
            vertices_.push_back(Vertex{q.corners[k].x, q.corners[k].y, u[k], v[k], q.color.x,
                                       q.color.y, q.color.z, q.color.w});
        }
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    const std::size_t quads = quadRuns_.size();
    if (quads > indexQuads_) {
        // The index pattern is the same for every frame; it only grows.
        indexQuads_ = std::max(quads, indexQuads_ * 2);
        std::vector<std::uint32_t> idx;
        idx.reserve(indexQuads_ * 6);
        for (std::uint32_t i = 0; i < indexQuads_; ++i) {
            const std::uint32_t b = i * 4;
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                idx.push_back(b + k);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
    }

    plain_.Use();
    glUniform2f(uPlainScreen_, float(screenWidth), float(screenHeight));
    faded_.Use();
    glUniform2f(uFadedScreen_, float(screenWidth), float(screenHeight));
    glUniform1i(uFadedTexture_, 0);
    program_.Use();
    glUniform2f(uScreen_, float(screenWidth), float(screenHeight));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    const GlProgram* current = &program_;
    glViewport(0, 0, viewportWidth, viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    bool blending = true;
    bool constantAlpha = false;
    glDisable(GL_SCISSOR_TEST);
    glm::ivec4 scissor{0};
    std::size_t i = 0;
    while (i < quads) {
        const Run run = quadRuns_[i];
        std::size_t j = i + 1;
        while (j < quads && quadRuns_[j] == run)
            ++j;
        const bool faded = run.fade >= 0.0f;
        const GlProgram* program = run.fill == Fill::Plain ? &plain_ : faded ? &faded_ : &program_;
        if (program != current) {
            program->Use();
            current = program;
        }
        if (faded) glBlendColor(0.0f, 0.0f, 0.0f, run.fade);
        if (faded != constantAlpha) {
            if (faded)
                glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
            constantAlpha = faded;
        }
        if (run.blend != blending) {
            if (run.blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            blending = run.blend;
        }
        if (run.scissor != scissor) {
            if (run.scissor.z > 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(run.scissor.x, run.scissor.y, run.scissor.z, run.scissor.w);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            scissor = run.scissor;
        }
        if (run.fill != Fill::Plain) glBindTexture(GL_TEXTURE_2D, run.texture);
        glBindSampler(0, run.fill == Fill::TexelPerPixel ? nearest_ : 0);
        {
            FrameTimingScope t("ui draw");
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(i * 6 * sizeof(std::uint32_t)));
        }
        ++drawCalls_;
        i = j;
    }
    glDisable(GL_SCISSOR_TEST);
    if (constantAlpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl

#include "engine/backend/gl/GlUiPass.h"

#include <cmath>
#include <cstdint>

#include "engine/backend/gl/GlShaders.h"
#include "engine/core/FrameTimings.h"

namespace engine::gl {

bool GlUiPass::Init() {
    if (!program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment)) return false;
    uScreen_ = program_.Uniform("uScreen");
    uTexture_ = program_.Uniform("uTexture");
    if (!plain_.Build("ui plain", shaders::kUiVertex, shaders::kUiPlainFragment)) return false;
    uPlainScreen_ = plain_.Uniform("uScreen");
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

}  // namespace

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
        quadRuns_.push_back(Run{texture, FillOf(q, unscaled), !OpaqueOverTiles(q), scissor});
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
    if (list.quads.size() > indexQuads_) {
        // The index pattern is the same for every frame; it only grows.
        indexQuads_ = std::max(list.quads.size(), indexQuads_ * 2);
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
    glDisable(GL_SCISSOR_TEST);
    glm::ivec4 scissor{0};
    std::size_t i = 0;
    while (i < list.quads.size()) {
        const Run run = quadRuns_[i];
        std::size_t j = i + 1;
        while (j < list.quads.size() && quadRuns_[j] == run)
            ++j;
        const GlProgram* program = run.fill == Fill::Plain ? &plain_ : &program_;
        if (program != current) {
            program->Use();
            current = program;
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
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl

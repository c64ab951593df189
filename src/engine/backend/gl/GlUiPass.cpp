#include "engine/backend/gl/GlUiPass.h"

#include <cstdint>

#include "engine/backend/gl/GlShaders.h"
#include "engine/core/FrameTimings.h"

namespace engine::gl {

bool GlUiPass::Init() {
    if (!program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment)) return false;
    uScreen_ = program_.Uniform("uScreen");
    uTexture_ = program_.Uniform("uTexture");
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
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    indexQuads_ = 0;
}

void GlUiPass::Draw(const UiDrawList& list, int screenWidth, int screenHeight, int viewportWidth,
                    int viewportHeight, GlTextureCache& textures) {
    drawCalls_ = 0;
    if (list.quads.empty() || !program_.valid()) return;
    vertices_.clear();
    vertices_.reserve(list.quads.size() * 4);
    for (const UiQuad& q : list.quads) {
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

    program_.Use();
    glUniform2f(uScreen_, float(screenWidth), float(screenHeight));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, viewportWidth, viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    std::size_t i = 0;
    while (i < list.quads.size()) {
        std::size_t j = i + 1;
        while (j < list.quads.size() && list.quads[j].texture == list.quads[i].texture)
            ++j;
        glBindTexture(GL_TEXTURE_2D, textures.Get(list.quads[i].texture));
        {
            FrameTimingScope t("ui draw");
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(i * 6 * sizeof(std::uint32_t)));
        }
        ++drawCalls_;
        i = j;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl

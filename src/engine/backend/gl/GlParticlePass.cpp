/*
 * Draws a scene's live particles as instanced four-vertex strips, one instance per particle. Init
 * must succeed before anything shows, since it builds the program and the vertex layout that Draw
 * reuses. Draw and InFrontOf both walk particles through ForEachVisible, so the plane test judges
 * exactly the sprites that would be drawn for the same view. Draw collects them, sorts them,
 * uploads one buffer in sorted order and issues one call per run of equal blend and texture.
 */
#include "engine/backend/gl/GlParticlePass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlShaders.h"
#include "engine/core/FrameTimings.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

namespace engine::gl {

bool GlParticlePass::Init() {
    if (!program_.Build("particles", shaders::kParticleVertex, shaders::kParticleFragment))
        return false;
    uViewProj_ = program_.Uniform("uViewProj");
    uRight_ = program_.Uniform("uRight");
    uUp_ = program_.Uniform("uUp");
    uSprite_ = program_.Uniform("uSprite");
    uUseSprite_ = program_.Uniform("uUseSprite");
    glGenBuffers(1, &buffer_);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Quad), nullptr);
    // A divisor of 1 advances the attribute once per instance, so the four corners of a strip all
    // read the same Quad.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Quad),
                          reinterpret_cast<void*>(offsetof(Quad, color)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    return true;
}

// Zeroing the names makes a second call skip both deletes.
void GlParticlePass::Release() {
    program_.Release();
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    buffer_ = vao_ = 0;
}

template <class F>
void GlParticlePass::ForEachVisible(const Scene& scene, const GlView& view, F&& f) {
    for (const ParticleSystem* ps : ParticleSystem::allSystems()) {
        const Node* n = ps->node();
        if (!n || n->scene() != &scene || !ps->renderer.enabled || ps->particleCount() == 0)
            continue;
        if (!n->activeInHierarchy() || !view.DrawsLayer(n->layer())) continue;
        const glm::mat4 toWorld = ps->simulationToWorld();
        // Local particles are stored relative to their system and need toWorld; the others already
        // hold world positions.
        const bool local = ps->main.simulationSpace == ParticleSpace::Local;
        for (const Particle& p : ps->particles()) {
            const glm::vec3 w =
                local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
            // Depth runs along the view's forward axis and is taken at the centre, so a particle
            // level with the camera or behind it is dropped whatever its size.
            const float depth = glm::dot(w - view.position, view.forward);
            if (depth <= 0.0f) continue;
            const glm::vec4 c = ps->CurrentColor(p);
            const float size = ps->CurrentSize(p);
            if (c.w <= 0.0f || size <= 0.0f) continue;
            f(*ps, w, depth, c, size);
        }
    }
}

// True as well when no particle is visible. Touching the plane counts as failing: with size 0.5, a
// centre 0.5 in front gives false and 0.6 passes.
bool GlParticlePass::InFrontOf(const Scene& scene, const GlView& view, glm::vec4 plane) const {
    bool inFront = true;
    // A sprite's corners lie within its size of its centre.
    ForEachVisible(scene, view,
                   [&](const ParticleSystem&, glm::vec3 w, float, glm::vec4, float size) {
                       inFront = inFront && glm::dot(glm::vec3(plane), w) + plane.w > size;
                   });
    return inFront;
}

void GlParticlePass::Draw(const Scene& scene, const GlView& view, GlTextureCache& textures) {
    // Reset before the early returns, so a frame that draws nothing reports zero.
    drawn_ = 0;
    if (!program_.valid()) return;
    sprites_.clear();
    ForEachVisible(
        scene, view,
        [&](const ParticleSystem& ps, glm::vec3 w, float depth, glm::vec4 c, float size) {
            sprites_.push_back(Sprite{ps.renderer.texture.get(), ps.renderer.texture,
                                      ps.renderer.blend, depth, Quad{glm::vec4(w, size), c}});
        });
    if (sprites_.empty()) return;
    // Additive sprites do not care about order; blended ones go far to near. Grouping by
    // blend and picture first keeps the draw count low.
    std::stable_sort(sprites_.begin(), sprites_.end(), [](const Sprite& a, const Sprite& b) {
        // Everything that isn't Alpha comes first, grouped by texture pointer. Alpha sprites
        // ignore texture, so depths 9, 5, 3 with textures A, B, A keep that order and cost three
        // draws.
        const bool aAlpha = a.blend == BlendMode::Alpha, bAlpha = b.blend == BlendMode::Alpha;
        if (aAlpha != bAlpha) return !aAlpha;
        if (aAlpha) return a.depth > b.depth;
        return a.texture < b.texture;
    });
    // Filled in sorted order, so index i means the same sprite in both vectors and run bounds
    // serve as buffer offsets.
    quads_.clear();
    for (const Sprite& s : sprites_)
        quads_.push_back(s.quad);

    program_.Use();
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(uRight_, 1, glm::value_ptr(view.right));
    glUniform3fv(uUp_, 1, glm::value_ptr(view.up));
    glUniform1i(uSprite_, 0);
    glActiveTexture(GL_TEXTURE0);
    // Must stay bound through the loop: each glVertexAttribPointer call records the buffer bound
    // at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_.size() * sizeof(Quad)),
                 quads_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // Sprites are still hidden by nearer geometry but write no depth, so they don't cut holes in
    // one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(vao_);
    std::size_t i = 0;
    // Textures A, A, B in one blend give runs [0, 2) and [2, 3): two draws, the second reading
    // from byte 2 * sizeof(Quad).
    while (i < sprites_.size()) {
        std::size_t j = i + 1;
        while (j < sprites_.size() && sprites_[j].blend == sprites_[i].blend &&
               sprites_[j].texture == sprites_[i].texture)
            ++j;
        if (sprites_[i].blend == BlendMode::Alpha)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        // A sprite without a texture sets the switch to 0.
        glUniform1f(uUseSprite_, sprites_[i].texture ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, textures.Get(sprites_[i].ref));
        // Attribute offsets move to this run's first quad.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Quad),
                              reinterpret_cast<void*>(i * sizeof(Quad)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Quad),
                              reinterpret_cast<void*>(i * sizeof(Quad) + offsetof(Quad, color)));
        {
            FrameTimingScope t("particle draw");
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(j - i));
        }
        i = j;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes go back on because the mask also governs depth clears.
    glDepthMask(GL_TRUE);
    drawn_ = sprites_.size();
}

}  // namespace engine::gl

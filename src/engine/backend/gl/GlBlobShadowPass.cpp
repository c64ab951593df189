/*
 * Draws soft ground shadows as instanced quads, one per blob. Gather rebuilds the blob list from
 * the frame's renderers, and both InFrontOf and Draw work from that list, so it has to run before
 * them. Init must have succeeded before Draw puts anything on screen.
 */
#include "engine/backend/gl/GlBlobShadowPass.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlShaders.h"
#include "engine/core/FrameTimings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace engine::gl {

namespace {

// How far an object may sink into the ground and still count as standing on it.
constexpr float kStandTolerance = 0.3f;
// Height above the ground at which the shadow has faded away.
constexpr float kFadeHeight = 3.0f;
// Lift off the ground against z-fighting (the polygon offset does the rest).
constexpr float kLift = 0.01f;

}  // namespace

bool GlBlobShadowPass::Init() {
    if (!program_.Build("blob shadow", shaders::kBlobVertex, shaders::kBlobFragment)) return false;
    uViewProj_ = program_.Uniform("uViewProj");
    glGenBuffers(1, &buffer_);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    // The attribute pointers below record the buffer bound at this moment, so it must be bound
    // first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Blob), nullptr);
    // Both attributes advance once per instance, so the four vertices of a quad all receive the
    // same blob.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(Blob),
                          reinterpret_cast<void*>(offsetof(Blob, strength)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    return true;
}

// Zeroing the names lets this run twice, or after an Init that failed early.
void GlBlobShadowPass::Release() {
    program_.Release();
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    buffer_ = vao_ = 0;
}

void GlBlobShadowPass::Gather(const std::vector<GlMeshPass::Item>& items) {
    blobs_.clear();
    const float strength = std::clamp(RenderSettings::blobShadowStrength, 0.0f, 1.0f);
    if (strength <= 0.0f) return;
    for (const auto& caster : items) {
        if (!caster.renderer->castsBlobShadow) continue;
        const glm::vec3 c = caster.world.center;
        const float feet = caster.world.min().y;
        float ground = -std::numeric_limits<float>::infinity();
        for (const auto& other : items) {
            if (other.renderer->castsBlobShadow) continue;  // shadows fall on the ground only
            const Bounds& b = other.world;
            // Only the caster's centre has to lie over the other bounds, so an object overhanging
            // an edge still uses the tile under its middle.
            if (std::abs(c.x - b.center.x) > b.extents.x ||
                std::abs(c.z - b.center.z) > b.extents.z)
                continue;
            const float top = b.max().y;
            // With feet at 1.0, a top at 1.2 counts as ground but one at 1.4 does not, being above
            // 1.3.
            if (top <= feet + kStandTolerance) ground = std::max(ground, top);
        }
        // Nothing lies underneath, so there is no surface to put a shadow on.
        if (ground == -std::numeric_limits<float>::infinity()) continue;
        const float height = std::max(0.0f, feet - ground);
        // Full strength on the ground, half at 1.5 above it, none from 3 up.
        const float fade = 1.0f - std::min(1.0f, height / kFadeHeight);
        if (fade <= 0.0f) continue;
        float radius = caster.renderer->blobShadowRadius;
        // Without a radius of its own, the caster gets 1.25 times its larger horizontal half size:
        // 0.4 by 0.6 gives 0.75.
        if (radius <= 0.0f)
            radius = std::max(caster.world.extents.x, caster.world.extents.z) * 1.25f;
        blobs_.push_back(Blob{glm::vec4(c.x, ground + kLift, c.z, radius), strength * fade});
    }
}

bool GlBlobShadowPass::InFrontOf(glm::vec4 plane) const {
    const glm::vec3 n(plane);
    for (const Blob& b : blobs_) {
        // The disc's square lies flat, its half side the radius.
        const float r = b.centerRadius.w;
        // Signed distance of the square's corner furthest towards the back of the plane. The
        // normal's y plays no part in the reach because the square is flat.
        const float nearest =
            glm::dot(n, glm::vec3(b.centerRadius)) + plane.w - r * (std::abs(n.x) + std::abs(n.z));
        if (nearest < 0.0f) return false;
    }
    return true;
}

void GlBlobShadowPass::Draw(const GlView& view) {
    if (blobs_.empty() || !program_.valid()) return;
    program_.Use();
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs_.size() * sizeof(Blob)),
                 blobs_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // Shadows are tested against depth but do not write it, so overlapping ones blend instead of
    // hiding each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour is blended by alpha, while the target's own alpha stays as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the quads towards the viewer, in front of the ground they lie on.
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(vao_);
    {
        FrameTimingScope t("blob draw");
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blobs_.size()));
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    // Has to be turned on again, as later depth writes and even depth clears obey this mask.
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl

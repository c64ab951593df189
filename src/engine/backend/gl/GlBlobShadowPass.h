#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/gl/GlMeshPass.h"
#include "engine/backend/gl/GlProgram.h"
#include "engine/backend/gl/GlView.h"

namespace engine::gl {

/// Soft dark discs under the renderers that ask for a blob shadow. The ground under each is
/// the highest top of another renderer's bounds below its feet, so a shadow sits on the tile
/// the object stands on and fades as the object rises above it.
class GlBlobShadowPass {
  public:
    bool Init();
    void Release();

    /// Places this frame's shadows from the gathered renderers.
    void Gather(const std::vector<GlMeshPass::Item>& items);
    void Draw(const GlView& view);
    /// True when no shadow reaches behind the plane (xyz unit normal, w offset).
    bool InFrontOf(glm::vec4 plane) const;
    std::size_t count() const { return blobs_.size(); }

  private:
    struct Blob {
        glm::vec4 centerRadius;
        float strength;
    };

    GlProgram program_;
    GLint uViewProj_ = -1;
    GLuint buffer_ = 0;
    GLuint vao_ = 0;
    std::vector<Blob> blobs_;
};

}  // namespace engine::gl

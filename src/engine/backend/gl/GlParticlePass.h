#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/gl/GlProgram.h"
#include "engine/backend/gl/GlTextureCache.h"
#include "engine/backend/gl/GlView.h"
#include "engine/render/BlendMode.h"

namespace engine {
class Scene;
struct Texture;
}  // namespace engine

namespace engine::gl {

/// Live particles of a scene's effects as camera-facing quads, additive ones and alpha ones,
/// the alpha ones sorted back to front across all effects.
class GlParticlePass {
  public:
    bool Init();
    void Release();
    void Draw(const Scene& scene, const GlView& view, GlTextureCache& textures);
    /// True when every particle the view would draw lies wholly on the positive side of the
    /// plane (xyz unit normal, w offset).
    bool InFrontOf(const Scene& scene, const GlView& view, glm::vec4 plane) const;
    /// Particles drawn by the last Draw.
    std::size_t drawnCount() const { return drawn_; }

  private:
    /// Calls f(system, world position, depth, colour, size) for each particle the view would
    /// draw.
    template <class F>
    static void ForEachVisible(const Scene& scene, const GlView& view, F&& f);

    struct Quad {
        glm::vec4 centerSize;
        glm::vec4 color;
    };
    struct Sprite {
        const Texture* texture;
        TextureRef ref;
        BlendMode blend;
        float depth;
        Quad quad;
    };

    GlProgram program_;
    GLint uViewProj_ = -1, uRight_ = -1, uUp_ = -1, uSprite_ = -1, uUseSprite_ = -1;
    GLuint buffer_ = 0;
    GLuint vao_ = 0;
    std::vector<Sprite> sprites_;
    std::vector<Quad> quads_;
    std::size_t drawn_ = 0;
};

}  // namespace engine::gl

#pragma once

#include <cstddef>

#include "engine/backend/sdl/GlBlobShadowPass.h"
#include "engine/backend/sdl/GlMeshCache.h"
#include "engine/backend/sdl/GlMeshPass.h"
#include "engine/backend/sdl/GlParticlePass.h"
#include "engine/backend/sdl/GlProgram.h"
#include "engine/backend/sdl/GlRenderTarget.h"
#include "engine/backend/sdl/GlTextureCache.h"
#include "engine/backend/sdl/GlUiPass.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Scene;
}

namespace engine::gl {

/// Draws a frame with OpenGL ES 3: every enabled camera of the scene in depth order (sky,
/// opaque meshes, blob shadows, blended meshes, particles), then the overlay UI, into a
/// multisampled target at the render resolution, which PresentTo scales onto the window.
/// Needs a current GL context for its whole life.
class GlRenderer {
  public:
    struct Stats {
        int cameras = 0;
        int meshDrawCalls = 0;
        int uiDrawCalls = 0;
        std::size_t particles = 0;
        std::size_t blobShadows = 0;
    };

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds the shaders; false (with log lines) when the context cannot run them.
    bool Init();
    void Release();

    /// Draws scene and UI into the render target of the given size.
    void Render(const Scene& scene, const UiDrawList& ui, int width, int height, int samples);
    /// Shows the last rendered picture on the window framebuffer, scaled to its size.
    void PresentTo(int windowWidth, int windowHeight) {
        target_.PresentTo(windowWidth, windowHeight);
    }

    const Stats& stats() const { return stats_; }

  private:
    void DrawSky(const glm::ivec4& viewport, bool behindScene);

    bool ready_ = false;
    GlRenderTarget target_;
    GlMeshCache meshes_;
    GlTextureCache textures_;
    GlMeshPass meshPass_;
    GlBlobShadowPass blobPass_;
    GlParticlePass particlePass_;
    GlUiPass uiPass_;
    GlProgram sky_;
    GLint uSkyTop_ = -1, uSkyBottom_ = -1;
    GLuint emptyVao_ = 0;
    Stats stats_;
};

}  // namespace engine::gl

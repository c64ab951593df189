#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/backend/gl/GlBlobShadowPass.h"
#include "engine/backend/gl/GlLighting.h"
#include "engine/backend/gl/GlMeshCache.h"
#include "engine/backend/gl/GlMeshPass.h"
#include "engine/backend/gl/GlParticlePass.h"
#include "engine/backend/gl/GlProgram.h"
#include "engine/backend/gl/GlRenderTarget.h"
#include "engine/backend/gl/GlTextureCache.h"
#include "engine/backend/gl/GlUiPass.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace engine::gl {

/// Draws a frame with OpenGL ES 3: every enabled camera of the scene in depth order (opaque
/// meshes, sky, blob shadows, blended meshes, particles) into a multisampled target at the
/// render resolution, scaled onto the window, then the overlay UI straight onto the window at
/// its full resolution (crisp text even when the 3D picture is lowered, and no blending per
/// sample). Needs a current GL context for its whole life.
class GlRenderer {
  public:
    struct Stats {
        int cameras = 0;
        int samples = 0;  ///< multisampling of the 3D picture
        int meshDrawCalls = 0;
        int perPixelMeshDrawCalls = 0;  ///< of those, lit per pixel (curved or two-sided)
        int skyDraws = 0;  ///< cameras whose sky showed (a sea or ground filling the view hides it)
        int backdropClears = 0;  ///< cameras whose plain backdrop was drawn as the clear colour
        int uiDrawCalls = 0;
        bool sceneHidden = false;  ///< an opaque overlay covered the screen: no scene drawn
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

    /// Draws the scene at width x height pixels (the game's screen), scales it onto the window
    /// framebuffer of windowWidth x windowHeight, and draws the UI over it.
    void Render(const Scene& scene, const UiDrawList& ui, int width, int height, int samples,
                int windowWidth, int windowHeight);

    const Stats& stats() const { return stats_; }

    /// Paints and uploads the oldest texture waiting in PaintAhead, if any (one of more than
    /// 200 x 200 pixels is left to be painted when first shown); true when one was taken. For the
    /// spare time of a quiet frame.
    bool PaintAheadOne();

  private:
    void DrawSky(const glm::ivec4& viewport, bool behindScene);
    void WarmUnder(const Camera& camera, const GlLighting& light, int width, int height);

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
    // How many meshes and blob shadows the scene held when last gathered.
    std::size_t drawnHeld_ = SIZE_MAX;
    // The target's samples when the mesh pass last warmed its states.
    int warmedSamples_ = -1;
    Stats stats_;
};

}  // namespace engine::gl

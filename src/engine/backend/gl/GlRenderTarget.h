#pragma once

#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

namespace engine::gl {

/// The off-window picture the scene and the UI are drawn into: multisampled colour and depth
/// at the game's render resolution, resolved and scaled up to the window at the end.
class GlRenderTarget {
  public:
    GlRenderTarget() = default;
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    /// (Re)creates the buffers when the size or sample count changes. samples is clamped to
    /// what the driver allows; 0 or 1 means no multisampling.
    bool Ensure(int width, int height, int samples);
    void Release();

    /// Binds the target for drawing, viewport over all of it.
    void Bind() const;
    /// Resolves the samples and copies the picture to the window's framebuffer, scaled to fill
    /// windowWidth x windowHeight.
    void PresentTo(int windowWidth, int windowHeight);

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

    /// Reads the window framebuffer (after PresentTo) as RGBA rows, top row first.
    static bool ReadWindow(int width, int height, std::vector<std::uint8_t>& rgba);

  private:
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    GLuint resolveFbo_ = 0;
    GLuint resolveColor_ = 0;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    bool directResolve_ = false;
};

}  // namespace engine::gl

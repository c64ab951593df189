/*
 * Keeps a framebuffer with colour and depth renderbuffers, plus a single-sampled colour buffer
 * when multisampling is on, and copies the finished picture to the window. A frame calls Ensure,
 * then Bind, draws, and ends with PresentTo, which resolves straight onto the window, resolves
 * into the second buffer and copies from there, or copies the unsampled picture. Ensure judges
 * from the window's format whether the straight way may be tried, and PresentTo gives it up once
 * the driver reports an error. ReadWindow uses none of this state and reads framebuffer 0.
 */
#include "engine/backend/gl/GlRenderTarget.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Debug.h"

namespace engine::gl {

GlRenderTarget::~GlRenderTarget() {
    Release();
}

// Zeroing the handles makes a second call harmless, and an fbo_ of 0 makes the next Ensure build
// everything anew.
void GlRenderTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
    fbo_ = resolveFbo_ = color_ = depth_ = resolveColor_ = 0;
    width_ = height_ = samples_ = 0;
}

bool GlRenderTarget::Ensure(int width, int height, int samples) {
    // A size of 0 or less becomes one pixel, as an attachment without area would leave the
    // framebuffer incomplete.
    width = std::max(width, 1);
    height = std::max(height, 1);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    // One sample is no multisampling; folding it into 0 keeps the samples_ > 0 tests from taking
    // the resolve path for it.
    if (samples == 1) samples = 0;
    // Compares the clamped values: a request for 16 samples where the driver allows 4 matches the
    // stored 4, rather than rebuilding the buffers every frame.
    if (fbo_ && width == width_ && height == height_ && samples == samples_) return true;
    Release();
    // Matching the window's format lets the samples resolve straight onto the window, saving
    // a full-screen copy per frame (a multisample resolve needs identical formats).
    GLint r = 0, g = 0, b = 0, a = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &r);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &g);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &b);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &a);
    // Window bits of 8/8/8/0 give GL_RGB8 and 8/8/8/8 give GL_RGBA8, both with a direct resolve;
    // 5/6/5/0 gives GL_RGBA8 and goes through the resolve buffer, as do sizes left at 0 by a
    // failed query.
    const bool rgb8 = r == 8 && g == 8 && b == 8;
    const GLenum format = rgb8 && a == 0 ? GL_RGB8 : GL_RGBA8;
    directResolve_ = rgb8 && (a == 0 || a == 8);
    glGetError();  // a driver that cannot tell leaves an error behind; the fallback copes

    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    // With samples at 0 this allocates plain single-sampled storage, so one path serves both
    // cases. Depth below must use the same count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    if (ok && samples > 0) {
        // A multisampled picture must be resolved at its own size before it can be scaled,
        // and into a buffer of its own format.
        glGenRenderbuffers(1, &resolveColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Debug::Log("GL: render target " + std::to_string(width) + "x" + std::to_string(height) +
                   " with " + std::to_string(samples) + " samples is incomplete");
        // Drops whatever was half built, so that the next Ensure starts from nothing and tries
        // again.
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    Debug::Log("GL: drawing at " + std::to_string(width) + "x" + std::to_string(height) + ", " +
               std::to_string(samples) + "x multisampling" +
               (directResolve_ ? ", resolved onto the window" : ""));
    return true;
}

void GlRenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

// The blits obey the scissor test, which GlRenderer uses to cut the copy down to one pixel while
// it warms shaders under a cover. Framebuffer 0 is left bound on both ways out, ready for the UI.
void GlRenderTarget::PresentTo(int windowWidth, int windowHeight) {
    const bool same = windowWidth == width_ && windowHeight == height_;
    if (samples_ > 0 && same && directResolve_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        if (glGetError() == GL_NO_ERROR) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
        Debug::Log("GL: the window does not take a direct resolve; copying through a buffer");
        // Stays off until Ensure next rebuilds the buffers. This frame is not lost: it goes on
        // into the copy below.
        directResolve_ = false;
    }
    GLuint source = fbo_;
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // Source and destination rectangles are equal because GL ES cannot scale while it resolves
        // samples; the scaling is left to the last blit.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal size nearest filtering copies pixel for pixel; linear is needed only when the
    // picture is stretched or shrunk.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderTarget::ReadWindow(int width, int height, std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4u;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Packs the rows without padding, as raw is sized for. With an alignment of 8, a row of 3
    // pixels would grow from 12 to 16 bytes and run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom row first; pictures on disk start at the top.
    rgba.resize(raw.size());
    for (int y = 0; y < height; ++y) {
        // With a height of 3, row 0 takes raw row 2, row 1 takes row 1 and row 2 takes row 0.
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                    raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    return true;
}

}  // namespace engine::gl

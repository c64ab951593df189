#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/backend/sdl/SdlTouchInput.h"
#include "engine/ui/UiDrawList.h"

struct SDL_Window;

namespace engine {

/// Settings of the desktop window and its renderer.
struct SdlBackendConfig {
    int width = 540;  ///< window size in screen points (portrait by default)
    int height = 960;
    std::string title = "Parcelhop";
    bool resizable = true;
    /// A window that never shows (tests, tools); SDL's offscreen driver needs no display.
    bool hidden = false;
    /// Multisampling of the 3D picture and the UI; 0 for none, kAutoSamples to choose from
    /// the GL renderer (none on a software rasteriser, 4 on a GPU).
    static constexpr int kAutoSamples = -1;
    int msaaSamples = kAutoSamples;
    /// The share of the window's pixels along each side that the game renders, 0.25 to 1;
    /// the picture is scaled up to the window.
    float renderScale = 1.0f;
    bool vsync = true;
    /// Hold Application::targetFrameRate() (60 when unset) by sleeping when vsync cannot,
    /// or turns out not to hold the frame rate.
    bool framePacing = true;
    /// Leaves out the overlay quads that later opaque ones hide (not a pixel changes); off
    /// draws every quad as listed, to compare the two.
    bool cullHiddenUi = true;
    /// Saves one PNG of the first frame presented at or after this much game time.
    std::string screenshotPath;
    float screenshotAtSeconds = 0.0f;
};

/// The desktop backend: an SDL2 window with an OpenGL ES 3 context. It feeds SDL's events to
/// Input and Screen (mouse drags arrive as one-finger touches, touchscreens as touches, arrow
/// keys and Escape as key presses), draws each frame with every enabled camera and then the UI
/// draw list from the UI provider, and can save a frame as PNG.
class SdlBackend final : public Backend {
  public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    /// Opens the window and the GL context. False, with a log line, when either cannot be made
    /// (no display, no GLES 3); the backend then stays closed.
    bool Init(const SdlBackendConfig& config = {});
    /// Closes the window and the context (also done by the destructor).
    void Shutdown();
    bool isOpen() const { return window_ != nullptr; }

    bool PollInput() override;
    float FrameSeconds() override;
    void Present(Scene& scene) override;

    /// Called once per Present to fill the overlay's draw list.
    void SetUiProvider(std::function<void(UiDrawList&)> provider) {
        uiProvider_ = std::move(provider);
    }
    /// Saves the next presented frame as PNG at path; an empty path keeps it in memory only.
    void RequestScreenshot(std::string path);
    /// The last frame captured by a screenshot: RGBA, top row first, window pixel size.
    const std::vector<std::uint8_t>& lastScreenshot() const { return shot_; }
    int lastScreenshotWidth() const { return shotWidth_; }
    int lastScreenshotHeight() const { return shotHeight_; }
    /// Screenshots captured so far (the configured one and requested ones).
    int screenshotsTaken() const { return shotsTaken_; }

    /// The window's size in pixels, and the size the game renders at (smaller after a
    /// Screen::SetResolution request; the picture is scaled up to the window).
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    int renderWidth() const { return renderWidth_; }
    int renderHeight() const { return renderHeight_; }
    const gl::GlRenderer::Stats& stats() const { return renderer_.stats(); }
    /// The multisampling chosen at Init (the configured count, or the automatic choice).
    int msaaSamples() const { return msaaSamples_; }
    /// Whether frames wait for the display (false: our own clock paces them, if pacing is on).
    bool vsyncPacing() const { return vsync_; }
    /// Fixed-step runs (scripts, screenshots) turn pacing off: their time is game time.
    void SetFramePacing(bool on) { config_.framePacing = on; }

    /// Whether a GL_RENDERER string names a software rasteriser (llvmpipe, softpipe,
    /// SwiftShader, ...), where multisampling costs more than it gives.
    static bool IsSoftwareRenderer(const std::string& glRenderer);

    /// Writes RGBA pixels (top row first) as a PNG; false with a log line on failure.
    static bool SavePng(const std::string& path, int width, int height,
                        const std::vector<std::uint8_t>& rgba);

  private:
    void UpdateSizes();
    void ApplyResolutionRequest();
    void PaceFrame();
    void PaintAheadInSpareTime();
    void CheckVsync();
    void Capture(const std::string& path);

    SdlBackendConfig config_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoInit_ = false;
    bool vsync_ = false;
    int refreshRate_ = 0;
    int msaaSamples_ = 0;
    // Swap times of the first frames, to find a vsync that is claimed but does not wait.
    std::vector<double> swapTimes_;
    gl::GlRenderer renderer_;
    SdlTouchInput touch_;
    std::function<void(UiDrawList&)> uiProvider_;
    UiDrawList uiList_;

    int drawableWidth_ = 0, drawableHeight_ = 0;
    int renderWidth_ = 0, renderHeight_ = 0;
    // Render size over window size after a SetResolution request; 0 without one.
    float requestScale_ = 0.0f;
    // What this backend last wrote to Screen, to tell a game's request from its own write.
    int screenSetWidth_ = 0, screenSetHeight_ = 0;

    std::uint64_t lastFrameCounter_ = 0;
    // When this frame's input was polled: its work began then.
    std::chrono::steady_clock::time_point frameBegan_{};
    std::chrono::steady_clock::time_point frameDeadline_{};

    bool configShotDone_ = false;
    bool shotRequested_ = false;
    std::string shotPath_;
    std::vector<std::uint8_t> shot_;
    int shotWidth_ = 0, shotHeight_ = 0;
    int shotsTaken_ = 0;
};

}  // namespace engine

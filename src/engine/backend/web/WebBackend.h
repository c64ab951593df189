#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/TouchTracker.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

/// The browser backend: a WebGL 2 context on the page's canvas, drawn by the GLES 3 renderer.
/// The canvas's drawing buffer follows its CSS size times the device pixel ratio; touches,
/// mouse drags (as one-finger touches) and arrow keys come from the page's events, and the
/// browser shows each frame when the animation-frame callback returns.
class WebBackend final : public Backend {
  public:
    struct Config {
        std::string canvas = "#canvas";
        /// 0 for none, -1 to choose: none on a software rasteriser, 4 on a GPU.
        int msaaSamples = -1;
    };

    WebBackend() = default;
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    /// Makes the context and listens to the page. False, with a log line, without WebGL 2.
    bool Init(const Config& config);

    bool PollInput() override;
    float FrameSeconds() override;
    void Present(Scene& scene) override;

    void SetUiProvider(std::function<void(UiDrawList&)> provider) {
        uiProvider_ = std::move(provider);
    }
    int drawableWidth() const { return width_; }
    int drawableHeight() const { return height_; }
    const gl::GlRenderer::Stats& stats() const { return renderer_.stats(); }

    // The page's event handlers (html5 callbacks) queue into these.
    void QueuePointer(TouchTracker::Kind kind, std::int64_t source, std::int64_t finger,
                      double clientX, double clientY);
    void QueueKey(Key key) { keys_.push_back(key); }
    void MarkResized() { resized_ = true; }

  private:
    void UpdateSizes();

    Config config_;
    int context_ = 0;
    gl::GlRenderer renderer_;
    int msaaSamples_ = 0;
    TouchTracker touch_;
    std::vector<TouchTracker::Event> pointerEvents_;
    std::vector<Key> keys_;
    bool resized_ = true;
    std::function<void(UiDrawList&)> uiProvider_;
    UiDrawList uiList_;

    int width_ = 1, height_ = 1;
    // The canvas on the page, in CSS pixels.
    double cssLeft_ = 0.0, cssTop_ = 0.0, cssWidth_ = 1.0, cssHeight_ = 1.0;
    double lastNow_ = 0.0;
};

}  // namespace engine

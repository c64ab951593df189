/*
 * Runs the game in a desktop window: it sets up SDL and an OpenGL ES 3 context, turns SDL events
 * into Input and Screen state, and draws, captures and swaps the frames. PollInput opens a frame
 * and stamps its start; Present draws it, takes due screenshots, swaps, and then spends or waits
 * out the remaining time. Three sizes must be kept apart: window units for the mouse, drawable
 * pixels for the window framebuffer, and render pixels, which Screen and touches use. The render
 * size follows the configured scale until the game asks for its own resolution.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <stb/stb_image_write.h>

#include "engine/core/Debug.h"
#include "engine/core/FrameTimings.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/ui/UiDrawListCull.h"

namespace engine {

namespace {

// Limits each side of a resolution the game requests; sizes derived from the window do not pass
// through it.
constexpr int kMaxRenderSize = 8192;
// Frames watched before trusting a vsync that the driver says it has.
constexpr std::size_t kVsyncProbeFrames = 30;
// Render scales outside this range are clamped.
constexpr float kMinRenderScale = 0.25f;
constexpr float kMaxRenderScale = 1.0f;

// The unsigned char cast matters: std::tolower has undefined behaviour for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    Shutdown();
}

// Can be called again, since it tears down the previous window first. Once video has started, each
// failure path goes through Shutdown, so a false return leaves nothing half open.
bool SdlBackend::Init(const SdlBackendConfig& config) {
    Shutdown();
    config_ = config;
    // Mouse drags become one-finger touches, so desktop play runs the touch code paths.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::Log(std::string("SDL: video does not start: ") + SDL_GetError());
        return false;
    }
    videoInit_ = true;

    // These attributes must be set before the window is created, because SDL picks the framebuffer
    // format and context type from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Depth and multisampling live in our own render target; the window only shows it.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config_.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ =
        SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, config_.width), std::max(1, config_.height), flags);
    if (!window_) {
        Debug::Log(std::string("SDL: no window: ") + SDL_GetError());
        Shutdown();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Debug::Log(std::string("SDL: no OpenGL ES 3.0 context: ") + SDL_GetError());
        Shutdown();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The offscreen and dummy drivers accept a swap interval but have no display to wait for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool displayless = driver == "offscreen" || driver == "dummy";
    // The interval is tried only when vsync is wanted and there is a display. In the other cases
    // the interval goes to 0, so swaps do not wait and PaceFrame's clock sets the rate.
    vsync_ = config_.vsync && !displayless && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    swapTimes_.clear();
    SDL_DisplayMode mode;
    // 0 stands for an unknown rate: CheckVsync then assumes 60, and PaceFrame leaves the pacing to
    // a working vsync.
    refreshRate_ = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0
                       ? mode.refresh_rate
                       : 0;

    if (!renderer_.Init()) {
        Debug::Log("SDL: the renderer's shaders do not build on this GL");
        Shutdown();
        return false;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Debug::Log(std::string("SDL: ") + SDL_GetCurrentVideoDriver() + ", " +
               (version ? version : "?") + " on " + (gpu ? gpu : "?"));
    const bool software = IsSoftwareRenderer(gpu ? gpu : "");
    // A negative setting means "choose here": 0 samples on a software rasteriser, 4 otherwise. An
    // explicit value is kept up to 16, so 32 becomes 16.
    msaaSamples_ = config_.msaaSamples >= 0 ? std::min(config_.msaaSamples, 16) : software ? 0 : 4;
    // Written as a negation so that NaN, which fails every ordered comparison, also ends up at the
    // minimum scale.
    if (!(config_.renderScale >= kMinRenderScale)) config_.renderScale = kMinRenderScale;
    config_.renderScale = std::min(config_.renderScale, kMaxRenderScale);
    {
        char scale[16];
        std::snprintf(scale, sizeof scale, "%.2f", static_cast<double>(config_.renderScale));
        const std::string why = config_.msaaSamples >= 0 ? "as set"
                                : software               ? "the default on a software rasteriser"
                                                         : "the default on a GPU";
        Debug::Log(std::string("Render: ") +
                   (msaaSamples_ > 1 ? std::to_string(msaaSamples_) + "x multisampling"
                                     : std::string("no multisampling")) +
                   " (" + why + "), render scale " + scale + ", frames paced by " +
                   (!config_.framePacing ? "nothing (fixed-step run)"
                    : vsync_             ? "the display's vsync"
                                         : "our own clock"));
    }

    float ddpi = 0.0f;
    const bool haveDpi =
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0.0f;
    Screen::SetDpi(haveDpi ? ddpi : Screen::kDefaultDpi);
    Screen::ClearSafeArea();  // a desktop window has no notches
    // Zero means the game has made no request, so the UpdateSizes call below uses the configured
    // scale, which must already be clamped.
    requestScale_ = 0.0f;
    UpdateSizes();
    touch_.Reset();
    Input::Reset();
    // Zero marks that there is no earlier frame, so the first FrameSeconds returns a nominal step
    // and not the time spent loading.
    lastFrameCounter_ = 0;
    frameDeadline_ = std::chrono::steady_clock::now();
    return true;
}

// Goes in reverse order of creation: the renderer's GL objects need their context current to be
// freed, and the context goes before its window. Each step checks its own handle, so this works
// after a partly failed Init and when called twice.
void SdlBackend::Shutdown() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.Release();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoInit_ = false;
}

// Recomputes the render size from the window's drawable pixels. Sides are kept at 1 or more,
// because they are used as divisors and as target sizes.
void SdlBackend::UpdateSizes() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    drawableWidth_ = std::max(1, drawableWidth_);
    drawableHeight_ = std::max(1, drawableHeight_);
    // A game's request survives a resize as a ratio: 960 wide in a 1920x1080 window gives 0.5, so
    // growing the window to 2560x1440 renders at 1280x720.
    if (requestScale_ > 0.0f) {
        renderWidth_ =
            std::max(1, static_cast<int>(std::lround(float(drawableWidth_) * requestScale_)));
        renderHeight_ =
            std::max(1, static_cast<int>(std::lround(float(drawableHeight_) * requestScale_)));
    } else {
        const float k = config_.renderScale;
        renderWidth_ = std::max(1, static_cast<int>(std::lround(float(drawableWidth_) * k)));
        renderHeight_ = std::max(1, static_cast<int>(std::lround(float(drawableHeight_) * k)));
    }
    Screen::SetSize(renderWidth_, renderHeight_);
    // Remembering what was written here keeps ApplyResolutionRequest from taking the backend's own
    // size for a request by the game.
    screenSetWidth_ = renderWidth_;
    screenSetHeight_ = renderHeight_;
}

// Screen::SetResolution writes the new size straight into Screen; a size that differs from
// the one this backend wrote is therefore the game's request.
void SdlBackend::ApplyResolutionRequest() {
    if (Screen::width() == screenSetWidth_ && Screen::height() == screenSetHeight_) return;
    const int w = std::clamp(Screen::width(), 1, kMaxRenderSize);
    const int h = std::clamp(Screen::height(), 1, kMaxRenderSize);
    // Only the width's ratio is kept. The exact w by h holds until the next UpdateSizes, which
    // scales both window sides by this one ratio.
    requestScale_ = float(w) / float(drawableWidth_);
    renderWidth_ = w;
    renderHeight_ = h;
    Screen::SetSize(w, h);
    screenSetWidth_ = w;
    screenSetHeight_ = h;
    Debug::Log("SDL: rendering at " + std::to_string(w) + "x" + std::to_string(h) +
               " for a window of " + std::to_string(drawableWidth_) + "x" +
               std::to_string(drawableHeight_));
}

// Returns false once a quit event arrives or when there is no window. A resolution request is
// applied first, so this frame's touches and mouse are mapped to the new size, and the per-frame
// input state is begun before the events that fill it.
bool SdlBackend::PollInput() {
    if (!window_) return false;
    frameBegan_ = std::chrono::steady_clock::now();
    ApplyResolutionRequest();
    Input::BeginFrame();
    touch_.BeginFrame();
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on after a quit, so the events queued behind it are still handled
                // in this frame.
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateSizes();
                break;
            case SDL_KEYDOWN:
                // Auto-repeat events of a held key are dropped, so holding an arrow counts as one
                // press.
                if (e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_UP:
                        Input::PressKey(Key::Up);
                        break;
                    case SDLK_DOWN:
                        Input::PressKey(Key::Down);
                        break;
                    case SDLK_LEFT:
                        Input::PressKey(Key::Left);
                        break;
                    case SDLK_RIGHT:
                        Input::PressKey(Key::Right);
                        break;
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        Input::PressKey(Key::Escape);
                        break;
                    default:
                        break;
                }
                break;
            default:
                // Touches are mapped with the render size current at this point in the queue, so a
                // resize handled earlier in the loop already counts.
                touch_.Handle(e, renderWidth_, renderHeight_);
                break;
        }
    }
    Input::SetTouches(touch_.touches());
    int mx = 0, my = 0, ww = 1, wh = 1;
    const Uint32 buttons = SDL_GetMouseState(&mx, &my);
    SDL_GetWindowSize(window_, &ww, &wh);
    // SDL reports the mouse in window units from the top left, while the engine wants render
    // pixels from the bottom left. In an 800x600 window rendered at 1600x1200, (200, 150) becomes
    // x = 200 / 800 * 1600 = 400 and y = (1 - 150 / 600) * 1200 = 900.
    const glm::vec2 mouse(float(mx) / float(std::max(ww, 1)) * float(renderWidth_),
                          (1.0f - float(my) / float(std::max(wh, 1))) * float(renderHeight_));
    Input::SetMouse((buttons & SDL_BUTTON_LMASK) != 0, mouse);
    return keepRunning;
}

// Returns the time since the previous call, so it should be called once a frame. The first call
// gives one period of the target rate, or 1/60 when none is set. The result is not capped: a long
// stall comes back in full.
float SdlBackend::FrameSeconds() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const int fps = Application::targetFrameRate();
    float dt = 1.0f / float(fps > 0 ? fps : 60);
    if (lastFrameCounter_ != 0)
        dt = float(double(now - lastFrameCounter_) / double(SDL_GetPerformanceFrequency()));
    lastFrameCounter_ = now;
    return dt;
}

// Only notes the request; the picture is taken in the next Present, after drawing. A second
// request before then replaces the first path.
void SdlBackend::RequestScreenshot(std::string path) {
    shotRequested_ = true;
    shotPath_ = std::move(path);
}

// Reads the window's pixels into shot_, which stays available afterwards; an empty path means no
// file is wanted. The counter goes up for each successful read-back, even if writing the file then
// fails.
void SdlBackend::Capture(const std::string& path) {
    if (!gl::GlRenderTarget::ReadWindow(drawableWidth_, drawableHeight_, shot_)) {
        Debug::Log("SDL: the frame could not be read back for a screenshot");
        return;
    }
    shotWidth_ = drawableWidth_;
    shotHeight_ = drawableHeight_;
    ++shotsTaken_;
    if (!path.empty() && SavePng(path, shotWidth_, shotHeight_, shot_))
        Debug::Log("SDL: screenshot saved to " + path);
}

bool SdlBackend::SavePng(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba) {
    // The size check keeps the writer from reading past the buffer: at four bytes a pixel, 100x50
    // needs 20000 bytes. Multiplying in size_t avoids int overflow for large pictures.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u ||
        stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        Debug::Log("SDL: cannot write the screenshot " + path);
        return false;
    }
    return true;
}

// Draws and shows one frame. The order matters: the UI list must be complete before rendering,
// screenshots come before the swap, and pacing comes last so that its wait covers whatever the
// frame has left.
void SdlBackend::Present(Scene& scene) {
    if (!window_) return;
    // Checked again here, so a resolution the game set after PollInput already applies to this
    // picture.
    ApplyResolutionRequest();
    {
        FrameTimingScope t("ui list");
        uiList_.Clear();
        if (uiProvider_) uiProvider_(uiList_);
        // What later opaque quads hide would only cost fill.
        if (config_.cullHiddenUi) CullUiDrawList(uiList_);
    }
    {
        FrameTimingScope t("render");
        renderer_.Render(scene, uiList_, renderWidth_, renderHeight_, msaaSamples_, drawableWidth_,
                         drawableHeight_);
    }

    // Captured before the swap, since the back buffer's contents are undefined after it. The flag
    // is set before the attempt, so the configured screenshot is tried once even if it fails.
    if (!configShotDone_ && !config_.screenshotPath.empty() &&
        Time::time() >= config_.screenshotAtSeconds) {
        configShotDone_ = true;
        Capture(config_.screenshotPath);
    }
    if (shotRequested_) {
        shotRequested_ = false;
        Capture(shotPath_);
    }
    {
        FrameTimingScope t("swap");
        SDL_GL_SwapWindow(window_);
    }
    // Runs ahead of the pacing wait, so that sleep is not counted as time the frame took and the
    // painting comes out of the slack.
    PaintAheadInSpareTime();
    FrameTimingScope t("pacing");
    PaceFrame();
}

// Matches on part of the name and ignores case, because GL renderer strings usually carry more
// text, such as "llvmpipe (LLVM ...)".
bool SdlBackend::IsSoftwareRenderer(const std::string& glRenderer) {
    const std::string r = Lower(glRenderer);
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software", "swrast"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

// A driver can accept vsync and still return from every swap at once (some virtual
// displays, remote sessions). Watch the first frames; if they come much faster than the
// display's rate, pace by our own clock from then on.
void SdlBackend::CheckVsync() {
    // One time stamp is added per frame until there are 31, which give the 30 gaps to judge. After
    // that the list stays full and this line ends the check, so the verdict is reached once per
    // Init.
    if (!vsync_ || swapTimes_.size() > kVsyncProbeFrames) return;
    swapTimes_.push_back(double(SDL_GetPerformanceCounter()) /
                         double(SDL_GetPerformanceFrequency()));
    if (swapTimes_.size() <= kVsyncProbeFrames) return;
    std::vector<double> gaps;
    for (std::size_t i = 1; i < swapTimes_.size(); ++i)
        gaps.push_back(swapTimes_[i] - swapTimes_[i - 1]);
    // The median is used so that a few long hitches, common while a game starts, do not hide swaps
    // that otherwise return at once. Only the middle element needs to be in place, so a full sort
    // is not needed.
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double refresh = refreshRate_ > 0 ? refreshRate_ : 60;
    // The limit is half a refresh period: at 60 Hz that is about 8.3 ms, so a median gap of 2 ms
    // turns vsync pacing off while 16.7 ms keeps it.
    if (gaps[gaps.size() / 2] < 0.5 / refresh) {
        vsync_ = false;
        // The deadline may not have moved while vsync did the pacing, so the clock starts afresh
        // from now.
        frameDeadline_ = std::chrono::steady_clock::now();
        Debug::Log(
            "Render: vsync does not hold the frame rate here; frames paced by our own clock");
    }
}

// A sprite waiting to be painted costs a millisecond or two: a frame done in well under its
// budget paints one now, so that a menu's first frame finds its pictures ready.
void SdlBackend::PaintAheadInSpareTime() {
    // Measured from the stamp PollInput took; 8 ms is about half of a 60 Hz frame. At most one
    // sprite is painted per frame, which bounds the added cost.
    constexpr auto kQuietFrame = std::chrono::milliseconds(8);
    if (std::chrono::steady_clock::now() - frameBegan_ < kQuietFrame) renderer_.PaintAheadOne();
}

// Holds the frame rate by sleeping until a deadline that moves one period per frame, unless vsync
// already does it. Fixed-step runs return at once and go as fast as they can.
void SdlBackend::PaceFrame() {
    if (!config_.framePacing) return;
    CheckVsync();
    const int target = Application::targetFrameRate();
    // The comparison below allows a difference of one: a target of 60 on a 61 Hz display is left
    // to vsync, while 30 on a 60 Hz display goes on to the clock.
    const int fps = target > 0 ? target : 60;
    // Vsync paces by itself unless the game asks for fewer frames than the display shows.
    if (vsync_ && (refreshRate_ == 0 || fps >= refreshRate_ - 1)) return;
    using clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto now = clock::now();
    // Stepping from the old deadline, not from now, stops small errors adding up: at 60 fps,
    // waking 1 ms late makes the next wait 1 ms shorter.
    frameDeadline_ += period;
    // After a stall, start counting again rather than rushing frames to catch up.
    if (frameDeadline_ < now - period) frameDeadline_ = now;
    // A deadline already past, but by no more than one period, is kept without sleeping, so a
    // slightly late frame is made up by the next.
    if (frameDeadline_ > now) std::this_thread::sleep_until(frameDeadline_);
}

}  // namespace engine

/*
 * Runs the game on a web page's canvas through a WebGL 2 context. Init creates the context, starts
 * the renderer and registers the page callbacks, which get the backend as their user data. The
 * callbacks only queue pointer events and keys or flag a resize; PollInput applies all of that at
 * the start of a frame, so input and size stay steady while the game updates. Present then gathers
 * the UI list and renders it with the scene. UpdateSizes keeps the canvas rectangle that
 * QueuePointer needs to turn page positions into game pixels, so it has to run before the first
 * event.
 */
#include "engine/backend/web/WebBackend.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/ui/UiDrawListCull.h"

namespace engine {

namespace {

// Upper limit for each side of the drawing buffer, in device pixels; the two sides are clamped
// separately.
constexpr int kMaxDrawingBuffer = 4096;

// The canvas's place on the page in CSS pixels, and the safe area's insets (the notch, the
// home bar) that the page's style exposes as --safe-top and friends.
// clang-format off
EM_JS(void, ParcelhopCanvasRect, (const char* selector, double* out), {
    const canvas = document.querySelector(UTF8ToString(selector));
    const r = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0, width : 1, height : 1};
    const style = getComputedStyle(document.documentElement);
    const inset = (name) => parseFloat(style.getPropertyValue(name)) || 0;
    const values = [
        r.left, r.top, r.width, r.height, inset("--safe-top"), inset("--safe-right"),
        inset("--safe-bottom"), inset("--safe-left")
    ];
    for (let i = 0; i < values.length; ++i)
        HEAPF64[(out >> 3) + i] = values[i];
});
// clang-format on

// WebGL hides the real renderer's name unless the page asks for it.
// clang-format off
EM_JS(int, ParcelhopUnmaskedRenderer, (char* out, int size), {
    const gl = GL.currentContext ? GL.currentContext.GLctx : null;
    const ext = gl ? gl.getExtension("WEBGL_debug_renderer_info") : null;
    const name = ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL)) : "";
    stringToUTF8(name, out, size);
    return name.length;
});
// clang-format on

// Multisampling costs a software rasteriser more than it gives.
bool IsSoftwareRenderer(std::string name) {
    // The name is a copy, lowered so that "SwiftShader" matches "swiftshader". A name that matches
    // nothing counts as a GPU.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"swiftshader", "llvmpipe", "softpipe", "software", "swrast"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

WebBackend* Self(void* userData) {
    return static_cast<WebBackend*>(userData);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* userData) {
    const TouchTracker::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchTracker::Kind::Down
                                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchTracker::Kind::Move
                                    : type == EMSCRIPTEN_EVENT_TOUCHEND
                                        ? TouchTracker::Kind::Up
                                        : TouchTracker::Kind::Cancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& p = e->touches[i];
        // The list also holds fingers that did not take part in this event; without this test,
        // lifting one finger would report the others as lifted too.
        if (!p.isChanged) continue;
        Self(userData)->QueuePointer(kind, TouchTracker::kTouchSource, p.identifier,
                                     double(p.clientX), double(p.clientY));
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events on the game's canvas
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* userData) {
    // Only the main button plays. Move events carry button 0 even with nothing pressed, so plain
    // hovering passes this test and is queued as well.
    if (e->button != 0) return EM_FALSE;
    TouchTracker::Kind kind = TouchTracker::Kind::Move;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) kind = TouchTracker::Kind::Down;
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) kind = TouchTracker::Kind::Up;
    Self(userData)->QueuePointer(kind, TouchTracker::kMouseSource, 0, double(e->clientX),
                                 double(e->clientY));
    // Only the press is consumed. Moves and releases are heard on the whole window, and the rest
    // of the page still needs them.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* userData) {
    // A held key counts as one press, so the browser's auto-repeat is dropped.
    if (e->repeat) return EM_FALSE;
    const std::string key = e->key;
    Key k;
    if (key == "ArrowUp")
        k = Key::Up;
    else if (key == "ArrowDown")
        k = Key::Down;
    else if (key == "ArrowLeft")
        k = Key::Left;
    else if (key == "ArrowRight")
        k = Key::Right;
    else if (key == "Escape")
        k = Key::Escape;
    else
        return EM_FALSE;
    Self(userData)->QueueKey(k);
    // Consuming the key keeps the arrows from scrolling the page; keys the game does not use went
    // back to the browser above.
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* userData) {
    // Only a flag: several resize events between two frames cost one UpdateSizes, at the next
    // PollInput.
    Self(userData)->MarkResized();
    return EM_FALSE;
}

}  // namespace

WebBackend::~WebBackend() {
    if (context_ > 0) {
        // The renderer's GL objects have to go while their context still exists.
        renderer_.Release();
        emscripten_webgl_destroy_context(context_);
    }
}

bool WebBackend::Init(const Config& config) {
    config_ = config;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // Depth and multisampling live in the renderer's own target; the canvas only shows it.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(config_.canvas.c_str(), &attrs);
    // A failed creation gives zero or a negative code; PollInput and Present test for the same
    // range and do nothing.
    if (context_ <= 0) {
        Debug::Log("Web: this browser gives no WebGL 2 context");
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    if (!renderer_.Init()) {
        Debug::Log("Web: the renderer's shaders do not build on this WebGL");
        return false;
    }
    // The script cuts a longer name to fit this buffer, terminator included.
    char gpu[256] = {};
    ParcelhopUnmaskedRenderer(gpu, sizeof gpu);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool software = IsSoftwareRenderer(gpu);
    // A configured count is capped at 8, so 16 becomes 8 and 0 stays off; a negative one chooses
    // by renderer.
    msaaSamples_ = config_.msaaSamples >= 0 ? std::min(config_.msaaSamples, 8) : software ? 0 : 4;
    Debug::Log(std::string("Web: ") + (version ? version : "?") + " on " +
               (gpu[0] ? gpu : "an unnamed GPU") + ", " +
               (msaaSamples_ > 1 ? std::to_string(msaaSamples_) + "x multisampling"
                                 : std::string("no multisampling")));

    const char* canvas = config_.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
    // The button goes down on the game, but a drag may end anywhere on the page.
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);

    // A phone's screen has a fixed pixel density; the browser's ratio is CSS to device pixels.
    Screen::SetDpi(Screen::kDefaultDpi * float(std::max(1.0, emscripten_get_device_pixel_ratio())));
    touch_.Reset();
    Input::Reset();
    resized_ = true;
    // Run now rather than at the first poll, so that Screen has its size and events can be
    // converted as soon as Init returns.
    UpdateSizes();
    return true;
}

// Reads the canvas's place on the page and derives the buffer size, the Screen size and the safe
// area from it. A canvas of 390 x 844 CSS pixels at ratio 3 gets a buffer of 1170 x 2532.
void WebBackend::UpdateSizes() {
    double r[8] = {};
    ParcelhopCanvasRect(config_.canvas.c_str(), r);
    cssLeft_ = r[0];
    cssTop_ = r[1];
    // At least 1, because QueuePointer and the scales below divide by these sizes, and a canvas
    // that is not laid out measures 0.
    cssWidth_ = std::max(1.0, r[2]);
    cssHeight_ = std::max(1.0, r[3]);
    const double ratio = std::max(0.5, emscripten_get_device_pixel_ratio());
    width_ = std::clamp(static_cast<int>(std::lround(cssWidth_ * ratio)), 1, kMaxDrawingBuffer);
    height_ = std::clamp(static_cast<int>(std::lround(cssHeight_ * ratio)), 1, kMaxDrawingBuffer);
    emscripten_set_canvas_element_size(config_.canvas.c_str(), width_, height_);
    Screen::SetSize(width_, height_);
    // Taken from the final buffer size rather than the pixel ratio, so the insets still fit after
    // rounding or clamping. In the example above, insets of 47 at the top and 34 at the bottom
    // become 141 and 102, leaving a safe height of 2289 that starts at y = 102.
    const double sx = double(width_) / cssWidth_, sy = double(height_) / cssHeight_;
    const double top = r[4] * sy, right = r[5] * sx, bottom = r[6] * sy, left = r[7] * sx;
    if (top + right + bottom + left > 0.0) {
        Screen::SetSafeArea(ScreenRect{float(left), float(bottom),
                                       float(std::max(1.0, double(width_) - left - right)),
                                       float(std::max(1.0, double(height_) - top - bottom))});
    } else {
        // Removes an area set earlier, for instance before the page was turned to a side without
        // insets.
        Screen::ClearSafeArea();
    }
    resized_ = false;
}

void WebBackend::QueuePointer(TouchTracker::Kind kind, std::int64_t source, std::int64_t finger,
                              double clientX, double clientY) {
    // CSS pixels from the canvas's top left to game pixels from its bottom left.
    const float x = float((clientX - cssLeft_) / cssWidth_ * double(width_));
    // The page counts y downwards, hence the flip: a quarter of the way down a 2532-pixel canvas
    // gives 1899. Nothing is clamped, so a drag that leaves the canvas yields positions outside
    // it.
    const float y = float((1.0 - (clientY - cssTop_) / cssHeight_) * double(height_));
    pointerEvents_.push_back(TouchTracker::Event{kind, source, finger, glm::vec2(x, y)});
}

bool WebBackend::PollInput() {
    if (context_ <= 0) return false;
    if (resized_) UpdateSizes();
    // Both start their new frame before the queues are drained, so that the queued events count as
    // this frame's.
    Input::BeginFrame();
    touch_.BeginFrame();
    for (const TouchTracker::Event& e : pointerEvents_)
        touch_.Handle(e);
    pointerEvents_.clear();
    for (Key k : keys_)
        Input::PressKey(k);
    keys_.clear();
    Input::SetTouches(touch_.touches());
    bool mouseHeld = false;
    glm::vec2 mouse(0.0f);
    for (const Touch& t : touch_.touches()) {
        mouseHeld = mouseHeld || (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled);
        // The last touch in the list sets the position, even one that has just ended, so a release
        // still tells where it happened. With no touches the mouse is up at the origin.
        mouse = t.position;
    }
    Input::SetMouse(mouseHeld, mouse);
    return true;
}

float WebBackend::FrameSeconds() {
    const double now = emscripten_get_now();
    const int fps = Application::targetFrameRate();
    // The first call has no earlier time to measure from and returns one nominal frame: 1/60 s
    // when no target rate is set, 1/30 s for a target of 30.
    float dt = 1.0f / float(fps > 0 ? fps : 60);
    // Milliseconds to seconds. The gap is passed on uncapped, so the first frame after a pause
    // covers the whole pause.
    if (lastNow_ > 0.0) dt = float((now - lastNow_) / 1000.0);
    lastNow_ = now;
    return dt;
}

void WebBackend::Present(Scene& scene) {
    if (context_ <= 0) return;
    // The list is kept between frames and the provider fills it anew, so last frame's quads have
    // to go first.
    uiList_.Clear();
    if (uiProvider_) uiProvider_(uiList_);
    // What later opaque quads hide would only cost fill.
    CullUiDrawList(uiList_);
    renderer_.Render(scene, uiList_, width_, height_, msaaSamples_, width_, height_);
}

}  // namespace engine

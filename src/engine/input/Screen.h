#pragma once

#include <glm/glm.hpp>

namespace engine {

/// A rectangle in screen pixels, origin bottom left.
struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

/// The screen (or window) the game draws to.
class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    /// Dots per inch. Platforms that cannot tell report the density-independent baseline, 160.
    static float dpi() { return dpi_; }
    /// The part of the screen free of notches and rounded corners.
    static ScreenRect safeArea() {
        return safeAreaSet_ ? safeArea_ : ScreenRect{0, 0, float(width_), float(height_)};
    }
    /// Asks for a new render resolution; the backend applies it.
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen() { return fullScreen_; }

    // Backend side ---------------------------------------------------------------------------
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    static void SetDpi(float dpi) { dpi_ = dpi; }
    static void SetSafeArea(ScreenRect r) {
        safeArea_ = r;
        safeAreaSet_ = true;
    }
    static void ClearSafeArea() { safeAreaSet_ = false; }
    static void Reset();

    static constexpr float kDefaultDpi = 160.0f;

  private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float dpi_ = kDefaultDpi;
    static inline ScreenRect safeArea_{};
    static inline bool safeAreaSet_ = false;
    static inline bool fullScreen_ = false;
};

}  // namespace engine

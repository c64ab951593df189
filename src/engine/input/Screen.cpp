/*
 * Records screen size and mode; SetResolution leaves dpi_ and safeAreaSet_ untouched, whereas
 * Reset sets them too.
 */
#include "engine/input/Screen.h"

namespace engine {

void Screen::SetResolution(int width, int height, bool fullScreen) {
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
}

void Screen::Reset() {
    width_ = 540;
    height_ = 960;
    dpi_ = kDefaultDpi;
    safeAreaSet_ = false;
    fullScreen_ = false;
}

}  // namespace engine

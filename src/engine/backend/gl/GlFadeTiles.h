#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine::gl {

/// One raster tile of an opaque picture shown texel for pixel: where it lies on the screen and
/// in the picture, the plane of colour that fits its texels best (given at its corners), and how
/// far the worst texel lies from that plane.
struct FadeTile {
    glm::ivec2 lo, hi;  ///< screen pixels, hi exclusive
    glm::vec2 uvLo, uvHi;
    /// 0..1, bottom-left, bottom-right, top-right, top-left (the overlay's corner order), on
    /// one plane.
    glm::vec3 corner[4];
    float error;  ///< largest difference of fit and texel over the tile, in 8-bit levels
};

/// A software rasteriser works in 64 x 64 tiles (anchored at the top left of the window, as it
/// keeps its rows) and fills a tile that one draw covers with no edge tests.
constexpr int kRasterTile = 64;

/// The picture quad from screen pixel quadLo to quadHi, showing texels from texelLo on, cut
/// along the raster tiles of a viewport of the given size. A piece smaller than its raster tile
/// (as the viewport clips it) gets an error that never passes, as does a tile whose plane
/// leaves 0..1 at a corner.
std::vector<FadeTile> CutFadeTiles(const Texture& picture, glm::ivec2 quadLo, glm::ivec2 quadHi,
                                   glm::ivec2 texelLo, glm::ivec2 viewport);

/// Whether a tile whose fit is `error` levels off may be drawn in its corner colours when the
/// picture is faded to `alpha`: the fit, rounded to 8 bits by the driver, then moves no pixel
/// by more than half a level before the blend's own rounding, so by at most one level.
inline bool FitsAtFade(float error, float alpha) {
    return alpha * (error + 0.5f) <= 0.5f;
}

}  // namespace engine::gl

#include "engine/backend/gl/GlFadeTiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine::gl {

namespace {

// Solves m x = b for three right-hand sides at once; false when m is (nearly) singular.
bool Solve(std::array<std::array<double, 3>, 3> m, std::array<glm::dvec3, 3>& b) {
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
        if (std::abs(m[pivot][col]) < 1e-9) return false;
        std::swap(m[col], m[pivot]);
        std::swap(b[col], b[pivot]);
        for (int r = 0; r < 3; ++r) {
            if (r == col) continue;
            const double f = m[r][col] / m[col][col];
            for (int k = col; k < 3; ++k)
                m[r][k] -= f * m[col][k];
            b[r] -= f * b[col];
        }
    }
    for (int r = 0; r < 3; ++r)
        b[r] /= m[r][r];
    return true;
}

// Fits the tile with one plane of colour by least squares and measures the worst texel against
// it. One plane, not four free corners: llvmpipe fills an upright rectangle whose colour is one
// plane within 0..1 on its cheap linear path, and anything else at the cost of a texture read.
void Fit(const Texture& picture, glm::ivec2 texel, FadeTile& tile) {
    const glm::ivec2 size = tile.hi - tile.lo;
    tile.error = std::numeric_limits<float>::infinity();
    for (glm::vec3& c : tile.corner)
        c = glm::vec3(0.0f);
    if (size.x < 2 || size.y < 2) return;
    auto at = [&](int x, int y) {
        const std::uint8_t* p =
            picture.pixels.data() +
            (std::size_t(texel.y + y) * std::size_t(picture.width) + std::size_t(texel.x + x)) * 4u;
        return glm::dvec3(p[0], p[1], p[2]);
    };
    // The plane is c0 + cx * fx + cy * fy, with (fx, fy) a pixel centre 0..1 across the tile.
    auto basis = [&](int x, int y) {
        return std::array<double, 3>{1.0, (double(x) + 0.5) / double(size.x),
                                     (double(y) + 0.5) / double(size.y)};
    };
    std::array<std::array<double, 3>, 3> normal{};
    std::array<glm::dvec3, 3> plane{};
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const std::array<double, 3> w = basis(x, y);
            const glm::dvec3 c = at(x, y);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    normal[i][j] += w[i] * w[j];
                plane[i] += w[i] * c;
            }
        }
    }
    if (!Solve(normal, plane)) return;
    // The rasteriser takes the two triangles for one rectangle only if their colour planes are
    // the same to the bit: on a grid of 2^-16 (of 0..1) the corners' sums and differences are
    // exact in float.
    for (glm::dvec3& p : plane)
        p = glm::round(p / 255.0 * 65536.0) / 65536.0 * 255.0;
    const glm::dvec3 corner[4] = {plane[0], plane[0] + plane[1], plane[0] + plane[1] + plane[2],
                                  plane[0] + plane[2]};
    for (const glm::dvec3& c : corner)
        if (glm::any(glm::lessThan(c, glm::dvec3(0.0))) ||
            glm::any(glm::greaterThan(c, glm::dvec3(255.0))))
            return;
    double worst = 0.0;
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const std::array<double, 3> w = basis(x, y);
            const glm::dvec3 fit = w[0] * plane[0] + w[1] * plane[1] + w[2] * plane[2];
            const glm::dvec3 d = glm::abs(fit - at(x, y));
            worst = std::max({worst, d.x, d.y, d.z});
        }
    }
    for (int i = 0; i < 4; ++i)
        tile.corner[i] = glm::vec3(corner[i] / 255.0);
    tile.error = float(worst);
}

}  // namespace

std::vector<FadeTile> CutFadeTiles(const Texture& picture, glm::ivec2 quadLo, glm::ivec2 quadHi,
                                   glm::ivec2 texelLo, glm::ivec2 viewport) {
    const int viewportHeight = viewport.y;
    std::vector<FadeTile> tiles;
    const glm::ivec2 span = quadHi - quadLo;
    // Only a quad inside the viewport is cut: the tiles are the viewport's.
    if (span.x <= 0 || span.y <= 0 || quadLo.x < 0 || quadLo.y < 0 || quadHi.x > viewport.x ||
        quadHi.y > viewportHeight || texelLo.x < 0 || texelLo.y < 0 ||
        texelLo.x + span.x > picture.width || texelLo.y + span.y > picture.height ||
        picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height) * 4u)
        return tiles;
    const glm::vec2 texels(float(picture.width), float(picture.height));
    // Tile rows count down from the top of the viewport.
    auto rowEdge = [&](int y) {
        const int fromTop = viewportHeight - y;
        return viewportHeight - (fromTop + kRasterTile - 1) / kRasterTile * kRasterTile;
    };
    for (int y0 = quadLo.y; y0 < quadHi.y;) {
        const int y1 = std::min(quadHi.y, rowEdge(y0) + kRasterTile);
        for (int x0 = quadLo.x; x0 < quadHi.x;) {
            const int x1 = std::min(quadHi.x, (x0 / kRasterTile + 1) * kRasterTile);
            FadeTile tile{};
            tile.lo = {x0, y0};
            tile.hi = {x1, y1};
            const glm::ivec2 texel = texelLo + tile.lo - quadLo;
            tile.uvLo = glm::vec2(texel) / texels;
            tile.uvHi = glm::vec2(texel + tile.hi - tile.lo) / texels;
            // A piece smaller than its raster tile (as the viewport clips it) shares the tile
            // with the picture's other pieces, and the rasteriser then fills it the slow way,
            // at more than a texture read costs: it is never drawn plain.
            const int tileX = x0 / kRasterTile * kRasterTile, tileY = rowEdge(y0);
            const bool whole = x0 == tileX && x1 == std::min(tileX + kRasterTile, viewport.x) &&
                               y0 == std::max(tileY, 0) &&
                               y1 == std::min(tileY + kRasterTile, viewportHeight);
            if (whole) {
                Fit(picture, texel, tile);
            } else {
                tile.error = std::numeric_limits<float>::infinity();
            }
            tiles.push_back(tile);
            x0 = x1;
        }
        y0 = y1;
    }
    return tiles;
}

}  // namespace engine::gl

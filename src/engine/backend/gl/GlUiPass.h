#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backend/gl/GlFadeTiles.h"
#include "engine/backend/gl/GlProgram.h"
#include "engine/backend/gl/GlTextureCache.h"
#include "engine/ui/UiDrawList.h"

namespace engine::gl {

/// Where the pixels of an upright quad sample its picture along one axis: anywhere alike (a run
/// of one colour), on texel centres, halfway between texels, or elsewhere (filtered).
enum class UiSamples : std::uint8_t { Anywhere, OnCentres, OnEdges, Filtered };

/// The overlay: the draw list's quads in order, alpha blended, one draw per run of quads that
/// share a texture, a way of sampling it and blending. Plain quads skip the texture altogether,
/// pictures shown texel for pixel are sampled nearest (the same picture, a quarter of the
/// reads), opaque pictures in white (a fading loading picture) take their alpha from the
/// blend's constant, and big opaque plain quads are not blended: on a software rasteriser the
/// overlay's pixels cost as much as the scene's. Such a picture faded far enough is drawn tile
/// by tile, plain in interpolated colour wherever that lands within a level of its texels.
class GlUiPass {
  public:
    bool Init();
    void Release();
    /// Draws over the bound framebuffer of viewportWidth x viewportHeight pixels; the quads
    /// are in screen pixels of a screenWidth x screenHeight screen, scaled to fit.
    void Draw(const UiDrawList& list, int screenWidth, int screenHeight, int viewportWidth,
              int viewportHeight, GlTextureCache& textures);
    int drawCalls() const { return drawCalls_; }
    /// Whether one quad of the list hides the whole screenWidth x screenHeight screen under
    /// it: upright, not clipped, fully opaque in its colour and in every texel. Whatever is
    /// drawn before it (the scene) then shows nowhere. Makes the quads' textures real.
    static bool HidesScreen(const UiDrawList& list, int screenWidth, int screenHeight,
                            GlTextureCache& textures);
    /// The screen rectangles (x0, y0, x1, y1, in the quads' pixels) of the list's quads that
    /// hide what is under them: upright, fully opaque in their colour and in every texel, a
    /// clipped one only within its clip. None smaller than minSide on a side, and the largest
    /// `most` where there are more. Makes those quads' textures real.
    static std::vector<glm::vec4> OpaqueRects(const UiDrawList& list, GlTextureCache& textures,
                                              std::size_t most, float minSide);

  private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    enum class Fill : std::uint8_t { Filtered, TexelPerPixel, Plain };
    struct Run {
        GLuint texture;
        Fill fill;
        bool blend;
        glm::ivec4 scissor;  // x, y, width, height; width 0 for none
        // An opaque picture in white faded to this alpha, given to the blend as a constant
        // rather than to every vertex; negative for none.
        float fade = -1.0f;
        bool operator==(const Run&) const = default;
    };
    static Fill FillOf(const UiQuad& q, bool unscaled);
    // Draws a shrunk or stretched picture that needs no filtering another way (sampled nearest
    // from a copy, or as plain strips); false when it does need filtering.
    bool NearestCopy(const UiQuad& q, GlTextureCache& textures, glm::ivec4 scissor);
    bool PlainStrips(const UiQuad& q, UiSamples x, UiSamples y, glm::vec2 tMin, glm::vec2 tMax,
                     glm::ivec4 scissor);
    void AppendQuad(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 colour,
                    const Run& run);
    void AppendQuad(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvMin, glm::vec2 uvMax,
                    const glm::vec4 (&colours)[4], const Run& run);
    // Draws a faded picture tile by tile, the tiles its fade lets through plain; false (nothing
    // added) when no tile is plain at this fade.
    bool FadedTiles(const UiQuad& q, const Run& run, glm::ivec2 viewport);

    // A picture's tiles, cut once for where it is shown.
    struct TiledPicture {
        std::weak_ptr<Texture> texture;
        std::uint32_t version;
        glm::ivec2 quadLo, quadHi, texelLo, viewport;
        std::vector<FadeTile> tiles;
    };

    GlProgram program_;
    GlProgram plain_;
    GlProgram faded_;
    GLint uScreen_ = -1, uTexture_ = -1, uPlainScreen_ = -1;
    GLint uFadedScreen_ = -1, uFadedTexture_ = -1;
    GLuint nearest_ = 0;
    std::vector<Run> quadRuns_;
    std::vector<TiledPicture> tiledPictures_;
    GLuint vbo_ = 0, ibo_ = 0, vao_ = 0;
    std::size_t indexQuads_ = 0;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace engine::gl

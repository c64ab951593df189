#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

/// A TrueType font and its glyph atlas. A pixel size is the font's em size, as in typesetting
/// (a capital of DejaVu Sans stands about 0.73 of it). Glyphs are rasterised at the exact pixel
/// size they are shown at (so text is crisp at any canvas scale) into one shared RGBA texture,
/// white with the coverage in alpha. Main thread only.
class Font {
  public:
    /// Where a glyph sits in the atlas and how it stands on the baseline, in pixels.
    struct Glyph {
        int atlasX = 0, atlasY = 0;  ///< bottom-left texel of the bitmap
        int width = 0, height = 0;
        int left = 0;    ///< bitmap's left edge from the pen position
        int bottom = 0;  ///< bitmap's bottom edge from the baseline, y up
        float advance = 0.0f;
    };
    struct LineMetrics {
        float ascent = 0.0f;   ///< above the baseline
        float descent = 0.0f;  ///< below the baseline, negative
        float lineHeight = 0.0f;
    };

    /// DejaVu Sans Bold from the system fonts; logs one line and returns nullptr when missing.
    static std::shared_ptr<Font> Default();
    /// Reads a TrueType file; logs one line and returns nullptr when it cannot.
    static std::shared_ptr<Font> Load(const std::string& path);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    LineMetrics Metrics(int pixelSize) const;
    /// The glyph, rasterised into the atlas on first use; nullptr when the atlas is full (it is
    /// emptied at the next BeginFrame and refilled with what is shown then).
    const Glyph* GetGlyph(std::uint32_t codepoint, int pixelSize);
    /// The glyph's rim: its shape grown by rimPixels all round (round corners, soft edge),
    /// baked once into the atlas, so a rimmed label costs one layer more than a plain one.
    /// Placed like a glyph; nullptr when the atlas is full, as GetGlyph.
    const Glyph* GetRimGlyph(std::uint32_t codepoint, int pixelSize, float rimPixels);
    float Kerning(std::uint32_t left, std::uint32_t right, int pixelSize) const;
    const TextureRef& atlas() const { return atlas_; }
    /// Start of a drawn frame: empties an atlas that ran full during the last one.
    void BeginFrame();
    /// BeginFrame on every loaded font.
    static void BeginFrameAll();

    static constexpr int kMaxAtlasSize = 2048;
    /// Larger sizes are rasterised at this one.
    static constexpr int kMaxPixelSize = 512;
    /// Wider rims are drawn this wide.
    static constexpr float kMaxRimPixels = 64.0f;

  private:
    struct Impl;
    Font();
    bool Pack(int w, int h, int& x, int& y);
    /// Places a w x h bitmap (rows top to bottom, coverage 0..255) in the atlas as g's texels.
    bool Store(Glyph& g, const unsigned char* bitmap);
    void Grow();
    void ResetAtlas();

    std::unique_ptr<Impl> impl_;
    TextureRef atlas_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    // Shelf packing: rows of glyphs of similar height.
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    bool full_ = false;
};

}  // namespace engine

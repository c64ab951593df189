#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// Where text sits inside its rectangle.
enum class TextAnchor : std::int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// A text label (UTF-8). The font size is in canvas units; glyphs are rasterised at the size
/// they take on the screen, one quad per visible glyph, all sharing the font's atlas texture.
class Text final : public Graphic {
  public:
    Text();

    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size > 0.0f ? size : 0.0f; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    /// Breaks lines at spaces to fit the rectangle's width ('\n' always breaks).
    bool wrap() const { return wrap_; }
    void SetWrap(bool on) { wrap_ = on; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }
    const std::shared_ptr<Font>& font() const { return font_; }
    /// nullptr restores the default font.
    void SetFont(std::shared_ptr<Font> font);

    /// A rim of outlineWidth canvas units around every glyph, drawn behind it (big numbers
    /// that must read over any background). Width 0 draws none.
    glm::vec4 outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }
    void SetOutline(glm::vec4 color, float width) {
        outlineColor_ = color;
        outlineWidth_ = width > 0.0f ? width : 0.0f;
    }

    /// Width of the widest line in canvas units (before wrapping), 0 without a font.
    float preferredWidth() const;

    void PrepareDraw() override;
    void AppendQuads(UiDrawList& list, float groupAlpha) override;

  private:
    struct Line {
        std::size_t begin = 0, end = 0;  // into the code points
        float width = 0.0f;              // pixels
    };
    /// Screen pixels per canvas unit at this element (its world scale), 0 when collapsed.
    float PixelScale() const;
    int PixelSize(float pixelScale) const;
    /// Shown size over rasterised size: 1 except for text larger than the biggest raster.
    float Magnification(float pixelScale) const;
    float Advance(const std::vector<std::uint32_t>& cps, std::size_t i, int pixelSize) const;
    std::vector<Line> BreakLines(const std::vector<std::uint32_t>& cps, int pixelSize,
                                 float maxWidth) const;

    std::string text_;
    float fontSize_ = 36.0f;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool wrap_ = false;
    float lineSpacing_ = 1.0f;
    std::shared_ptr<Font> font_;
    glm::vec4 outlineColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth_ = 0.0f;
};

/// Code points of a UTF-8 string; malformed bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(const std::string& s);

}  // namespace engine

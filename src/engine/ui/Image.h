#pragma once

#include <cstdint>
#include <utility>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType : std::int32_t {
    /// The sprite stretched over the rectangle.
    Simple,
    /// Nine pieces: the sprite's border corners keep their size, edges and centre stretch.
    Sliced,
};

/// A rectangle filled with a colour, or with a sprite tinted by that colour.
class Image final : public Graphic {
  public:
    const Sprite& sprite() const { return sprite_; }
    void SetSprite(Sprite s) { sprite_ = std::move(s); }
    ImageType type() const { return type_; }
    void SetType(ImageType t) { type_ = t; }
    /// Scales the sprite's borders and outset: 2 draws them half as large.
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m > 0.0f ? m : 1.0f; }
    /// A simple image keeps the sprite's aspect ratio, centred in the rectangle.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }

    void AppendQuads(UiDrawList& list, float groupAlpha) override;

  private:
    Sprite sprite_;
    ImageType type_ = ImageType::Simple;
    float ppuMultiplier_ = 1.0f;
    bool preserveAspect_ = false;
};

}  // namespace engine

#pragma once

#include <cstdint>

#include "engine/ui/Sprite.h"

namespace engine {

/// Icons drawn white on transparent, so an image's colour tints them.
enum class SpriteIcon : std::int32_t {
    Pause,
    Gear,
    MusicNote,
    Vibration,
    Star,
    Close,
    Arrow,  ///< pointing up
    Hand,   ///< a pointing hand (index finger up) with a dark outline, for swipe hints
};

/// Procedural UI sprites, made on first use and cached for the whole run (the same call returns
/// the same texture). Sizes are in texture pixels; a sprite's pixels are canvas units (one
/// texture pixel per unit), so corner radii read the same at every screen size.
class Sprites {
  public:
    /// White rounded rectangle for sliced images (panels, buttons, bar tracks).
    static Sprite RoundedRect(int radius = 40);
    /// White rounded rectangle over a soft dark shadow that falls `shadowOffset` pixels down.
    /// The shadow lies in the sprite's outset, outside the element's rectangle.
    static Sprite RoundedPanel(int radius = 40, int shadowBlur = 18, int shadowOffset = 8);
    /// White filled disc.
    static Sprite Circle(int size = 128);
    /// White ring; thickness as a fraction of the radius.
    static Sprite Ring(float thickness = 0.2f, int size = 128);
    /// Gold coin with a darker rim and an embossed star (coloured; leave the image white).
    static Sprite Coin(int size = 160);
    static Sprite Icon(SpriteIcon icon, int size = 192);

    /// Drops the cache (textures stay alive while images hold them).
    static void ClearCache();
};

}  // namespace engine

#pragma once

#include <glm/glm.hpp>

#include "common/InteractiveColors.h"
#include "engine/render/Material.h"

/// Turns an interactive colour into something visible: a tint for heads and particle effects,
/// and the column of the shared colour texture that level objects' materials read.
struct InteractiveColorsHelper {
    /// The colour's value (red, green, blue, alpha in 0..1); opaque black for any value that
    /// is not one of the five colours.
    static glm::vec4 GetColorByInteractiveColor(InteractiveColors interactiveColor);
    /// Writes the colour's "_uvOffset" into material: 0 for orange and red, 0.125 for blue and
    /// purple; yellow leaves it as it is. Since that offset gives two colours one column, it
    /// also writes "_uvColorOffset", the colour's own column (colour index x 0.125, yellow
    /// included), which the renderer reads in its place. Unknown values leave the material as
    /// it is. Pass a renderer's own material instance.
    static void SetUVByColor(engine::Material& material, InteractiveColors interactiveColor);
    /// The "_uvColorOffset" x of a colour: its column of the shared colour texture.
    static float ColorColumnOffset(InteractiveColors interactiveColor);
};

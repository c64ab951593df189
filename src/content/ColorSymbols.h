#pragma once

#include <glm/glm.hpp>

#include "content/MeshBuilder.h"

namespace content {

/// The shape that stands for each interactive colour, so that a player who cannot tell the
/// colours apart can still read them: orange a disc, blue a square, red a triangle, purple a
/// cross, yellow a star.
enum class ColorSymbol { disc = 0, square = 1, triangle = 2, cross = 3, star = 4 };

/// Adds all five symbols, stacked in one spot, to the builder's current sub-mesh: each a
/// white shape with a dark rim, lying on the face through centre (a hair in front of it)
/// that looks along normal, with up pointing to the shape's top, size across. Each symbol's
/// vertices are keyed to its colour's palette column, so the renderer shows only the one of
/// the colour the material is set to: the mesh must be drawn with a palette material whose
/// offset the game writes (the object's coloured mesh, a tape or a plank).
void AddColorSymbols(MeshBuilder& b, glm::vec3 centre, glm::vec3 normal, glm::vec3 up, float size);

/// Adds one symbol in the builder's current uv and colour (for icons and previews).
void AddSymbolShape(MeshBuilder& b, ColorSymbol symbol, glm::vec3 centre, glm::vec3 normal,
                    glm::vec3 up, float size);

}  // namespace content

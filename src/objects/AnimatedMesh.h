#pragma once

#include "engine/core/Component.h"

/// Marks a visible mesh node of a board piece that switches move or turn: the piece's node
/// jumps to its new place at once and the marked meshes glide after it.
class AnimatedMesh : public engine::Component {};

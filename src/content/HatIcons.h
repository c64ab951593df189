#pragma once

#include "common/PlayerHats.h"
#include "engine/ui/Sprite.h"

namespace content {

/// A shop picture of a hat: its model on the courier's head, drawn on the CPU from a
/// three-quarter front view in toon bands with a dark rim, size x size pixels on clear ground.
/// Empty for none.
engine::Sprite RenderHatIcon(PlayerHats hat, int size);

/// RenderHatIcon at the shop's size, made once per hat and kept for the run.
engine::Sprite HatIcon(PlayerHats hat);

}  // namespace content

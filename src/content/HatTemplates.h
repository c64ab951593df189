#pragma once

#include "common/PlayerHats.h"
#include "engine/core/Node.h"
#include "engine/core/Template.h"

class PlayerHatHandler;

namespace content {

/// The template of a hat, modelled around the centre of the courier's head (face +z); empty
/// for none. Templates are named after the hat handler's fields ("topHat", "coonSkin", ...).
engine::TemplateRef HatTemplate(PlayerHats hat);

/// Gives a character model the hat handler, with every hat template and its hat container.
PlayerHatHandler* AddHatHandler(engine::Node& character, engine::Node& hatContainer);

}  // namespace content

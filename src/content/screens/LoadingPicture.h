#pragma once

#include "engine/render/Texture.h"

namespace content::screens {

/// The loading screen's picture, painted in code once and kept: a bright sky over the sea, a
/// little island with a lighthouse, and the courier with a tall stack of parcels on his back.
/// Portrait, 9:16; the title and the caption are drawn over it as text.
engine::TextureRef LoadingPicture();

}  // namespace content::screens

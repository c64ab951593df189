#pragma once

namespace engine {

struct UiDrawList;

/// Makes the overlay cheaper to draw without changing one of its pixels, keeping the order:
/// an opaque magnified textured quad whose sampled texels are all one opaque colour with every
/// channel 0 or 255 (a sliced panel's middle) becomes a plain quad of that colour; a quad that a
/// later opaque, upright plain quad hides entirely is dropped, as is one without area; and a
/// plain upright quad that one partly hides (a full-screen dim under a panel) is cut into the
/// pieces around it.
void CullUiDrawList(UiDrawList& list);

}  // namespace engine

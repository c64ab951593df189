#include "engine/ui/BuildUiDrawList.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRenderOrder.h"

namespace engine {

void BuildUiDrawList(Scene& scene, UiDrawList& list) {
    list.Clear();
    Canvas::RefreshAll(scene);
    Font::BeginFrameAll();
    const std::vector<UiElement> elements = UiRenderOrder::Collect(scene);
    // Two passes: glyph atlases only grow in the first, so no quad of this frame points at
    // texels that move afterwards.
    for (const UiElement& e : elements) {
        if (e.alpha > 0.0f) e.graphic->PrepareDraw();
    }
    for (const UiElement& e : elements) {
        if (e.alpha > 0.0f) e.graphic->AppendQuads(list, e.alpha);
    }
}

}  // namespace engine

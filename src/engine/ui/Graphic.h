#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class RectTransform;

/// Base of everything the overlay draws (images, text, and later UI particles). The draw-list
/// walk calls PrepareDraw on every visible graphic of the frame, then AppendQuads in draw order;
/// the event system asks HitTest.
class Graphic : public Component {
  public:
    glm::vec4 color() const { return color_; }
    void SetColor(glm::vec4 c) { color_ = c; }
    /// Whether touches stop at this element.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    /// A second colour, multiplied into `color`; buttons use it for their pressed and disabled
    /// looks, so game code setting `color` and a button never overwrite each other.
    glm::vec4 tint() const { return tint_; }
    void SetTint(glm::vec4 t) { tint_ = t; }

    /// The RectTransform on the same node (nullptr when missing: nothing is drawn or hit).
    RectTransform* rectTransform() const;

    /// Runs for every graphic that will be drawn this frame, before any quads are appended,
    /// so shared textures (the glyph atlas) only change between frames' quads.
    virtual void PrepareDraw() {}
    /// Appends this element's quads; groupAlpha is what the groups above multiply in.
    virtual void AppendQuads(UiDrawList& list, float groupAlpha) = 0;
    /// Whether a screen point is on this element (default: inside its rectangle).
    virtual bool HitTest(glm::vec2 screenPoint) const;

  protected:
    Graphic() = default;
    glm::vec4 DrawColor(float groupAlpha) const;
    /// One quad for the local rectangle [min, max], mapped to the screen by toWorld.
    static void AppendQuad(UiDrawList& list, const glm::mat4& toWorld, glm::vec2 min, glm::vec2 max,
                           glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                           const TextureRef& texture);

  private:
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
    bool raycastTarget_ = true;
};

}  // namespace engine

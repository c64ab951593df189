/*
 * Shared base for drawable elements: the hit test asks the RectTransform on the same node, and a
 * subclass such as Image passes the DrawColor result to AppendQuad, which maps a local rectangle
 * to the screen.
 */
#include "engine/ui/Graphic.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Graphic::HitTest(glm::vec2 screenPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

glm::vec4 Graphic::DrawColor(float groupAlpha) const {
    glm::vec4 c = color_ * tint_;
    c.w *= groupAlpha;
    return c;
}

void Graphic::AppendQuad(UiDrawList& list, const glm::mat4& toWorld, glm::vec2 min, glm::vec2 max,
                         glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                         const TextureRef& texture) {
    // An empty or inverted rectangle adds no quad, so Image's sliced grid can pass pieces that
    // have shrunk to nothing.
    if (max.x <= min.x || max.y <= min.y) return;
    UiQuad q;
    const glm::vec2 local[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    for (int i = 0; i < 4; ++i)
        q.corners[i] = glm::vec2(toWorld * glm::vec4(local[i], 0.0f, 1.0f));
    q.uvMin = uvMin;
    q.uvMax = uvMax;
    q.color = color;
    q.texture = texture;
    list.quads.push_back(std::move(q));
}

}  // namespace engine

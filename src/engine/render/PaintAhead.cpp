/*
 * Queues unpainted textures by weak reference, first in first out, checking for a painter both on
 * entry and on exit.
 */
#include "engine/render/PaintAhead.h"

namespace engine {

void PaintAhead::Add(const TextureRef& texture) {
    if (texture && texture->painter) waiting_.push_back(texture);
}

TextureRef PaintAhead::Next() {
    while (!waiting_.empty()) {
        TextureRef t = waiting_.front().lock();
        waiting_.pop_front();
        if (t && t->painter) return t;
    }
    return nullptr;
}

}  // namespace engine

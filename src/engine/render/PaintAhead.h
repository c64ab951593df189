#pragma once

#include <deque>
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

/// Textures made with a painter that has not run yet, waiting for a drawing backend to paint
/// and upload them in the spare time of quiet frames, so that the frame that first shows one
/// (a menu's first appearance) does not pay for it. Only textures whose painter depends on
/// nothing but the texture's own settings belong here: painting one early must give the same
/// pixels and change nothing else. A run that draws nothing never paints them, as before.
/// Main thread only.
class PaintAhead {
  public:
    static void Add(const TextureRef& texture);
    /// The oldest texture still waiting for its painter, or null when none waits; textures
    /// that are gone or were painted meanwhile are dropped.
    static TextureRef Next();
    static void Clear() { waiting_.clear(); }

  private:
    static inline std::deque<std::weak_ptr<Texture>> waiting_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <GLES3/gl3.h>

#include "engine/render/Texture.h"

namespace engine::gl {

/// GL copies of engine textures, uploaded on first use and again whenever the texture's
/// version changes; copies of textures nobody holds any more are freed by Collect.
class GlTextureCache {
  public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    /// The GL texture for tex; a 1x1 white texture for an empty or malformed one.
    GLuint Get(const TextureRef& tex);
    GLuint white();
    /// Whether every texel of tex (already made real by Get) is fully opaque: known from its
    /// upload, so asking costs a lookup.
    bool Opaque(const TextureRef& tex) const;
    /// A copy of tex (already made real by Get) that holds, at texel (i, j), what linear
    /// filtering reads halfway before texel i across (when acrossX) and halfway before row j
    /// (when acrossY): one texel wider or taller, so that a quad whose pixels all sample on
    /// texel edges can sample it nearest and show the same picture. Made once per texture
    /// version; 0 for a texture Get drew white.
    GLuint Between(const TextureRef& tex, bool acrossX, bool acrossY);
    /// Frees the copies of textures that no longer exist.
    void Collect();
    void Release();

  private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        GLuint id = 0;
        std::uint32_t version = 0;
        int width = 0;
        int height = 0;
        bool opaque = false;
    };
    void Upload(Entry& e, const Texture& tex);
    static void CollectExpired(std::unordered_map<const Texture*, Entry>& entries);

    std::unordered_map<const Texture*, Entry> entries_;
    // Keyed by the texture and which of its edges (1 across, 2 up) the copy lies on.
    std::unordered_map<const Texture*, Entry> between_[3];
    GLuint white_ = 0;
};

}  // namespace engine::gl

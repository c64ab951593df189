#include "engine/backend/gl/GlTextureCache.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameTimings.h"

namespace engine::gl {

GlTextureCache::~GlTextureCache() {
    Release();
}

void GlTextureCache::Release() {
    for (auto& [key, e] : entries_)
        glDeleteTextures(1, &e.id);
    entries_.clear();
    if (white_ != 0) glDeleteTextures(1, &white_);
    white_ = 0;
}

GLuint GlTextureCache::white() {
    if (white_ == 0) {
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

void GlTextureCache::Upload(Entry& e, const Texture& tex) {
    FrameTimingScope timing("texture upload");
    if (e.id == 0) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows run bottom to top in both the engine's textures and GL, so no flip.
    if (e.width == tex.width && e.height == tex.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width, tex.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        tex.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width, tex.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, tex.pixels.data());
    }
    const GLint filter = tex.filterLinear ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = tex.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    e.width = tex.width;
    e.height = tex.height;
    e.version = tex.version;
}

GLuint GlTextureCache::Get(const TextureRef& tex) {
    if (!tex) return white();
    if (tex->painter) {
        FrameTimingScope timing("texture paint");
        tex->Realize();
    }
    const std::size_t expected =
        static_cast<std::size_t>(tex->width) * static_cast<std::size_t>(tex->height) * 4u;
    if (tex->width <= 0 || tex->height <= 0 || tex->pixels.size() < expected) {
        Entry& bad = entries_[tex.get()];
        if (bad.owner.lock() != tex) {
            Debug::Log("GL: texture " + tex->name + " has no pixels for its size; drawn white");
            bad = Entry{tex, 0, tex->version, 0, 0};
        }
        return white();
    }
    Entry& e = entries_[tex.get()];
    // A different owner at the same address is a new texture: never show the old picture.
    if (e.owner.lock() != tex) {
        if (e.id != 0) glDeleteTextures(1, &e.id);
        e = Entry{tex, 0, 0, 0, 0};
        Upload(e, *tex);
    } else if (e.id == 0 || e.version != tex->version) {
        Upload(e, *tex);
    }
    return e.id;
}

void GlTextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id != 0) glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl

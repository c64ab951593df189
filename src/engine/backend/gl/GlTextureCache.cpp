/*
 * Turns engine textures into GL textures on demand and keeps each one until its owner dies or the
 * cache is released. Get is the way in: it paints a texture if needed, checks its pixels and hands
 * new or changed ones to Upload, which also works out the opacity that Opaque later reports.
 * Between calls Get first, then builds half-texel-shifted copies in its own maps. Entries are
 * keyed by address and hold a weak pointer, so a lookup must also match the owner. Every call that
 * makes, fills or deletes a texture needs the GL context current.
 */
#include "engine/backend/gl/GlTextureCache.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/FrameTimings.h"

namespace engine::gl {

GlTextureCache::~GlTextureCache() {
    Release();
}

// Leaves the cache empty but usable: ids go back to zero, so a second call does nothing and a
// later Get uploads afresh. Entries with id 0 need no check, as GL ignores that name.
void GlTextureCache::Release() {
    for (auto& [key, e] : entries_)
        glDeleteTextures(1, &e.id);
    entries_.clear();
    for (auto& copies : between_) {
        for (auto& [key, e] : copies)
            glDeleteTextures(1, &e.id);
        copies.clear();
    }
    if (white_ != 0) glDeleteTextures(1, &white_);
    white_ = 0;
}

GLuint GlTextureCache::white() {
    if (white_ == 0) {
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete and not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

// Brings e's GL texture up to tex by the cheapest of three ways: changed rectangles, the whole
// picture into existing storage, or new storage when the size differs. It leaves the texture bound
// on the active unit. The caller has already checked that the pixels fill width by height.
void GlTextureCache::Upload(Entry& e, const Texture& tex) {
    FrameTimingScope timing("texture upload");
    if (e.id == 0) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows run bottom to top in both the engine's textures and GL, so no flip.
    const bool sameSize = e.width == tex.width && e.height == tex.height;
    // A glyph added to a font atlas changes a few hundred of its texels: only those go (the
    // whole atlas is megabytes, copied and converted by the driver on the frame).
    const std::optional<std::span<const Texture::Change>> parts =
        sameSize && e.version != 0 ? tex.ChangesSince(e.version) : std::nullopt;
    if (parts) {
        // Each rectangle is read straight out of the full picture, so GL must step a whole picture
        // row, not a rectangle row, between lines.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, tex.width);
        for (const Texture::Change& c : *parts) {
            // Rectangles are cut to the picture: x -2 with width 5 in a 10-wide texture gives x0 =
            // 0 and x1 = 3. Clamping the far edge from x0 keeps the width from going negative.
            const int x0 = std::clamp(c.x, 0, tex.width),
                      x1 = std::clamp(c.x + c.width, x0, tex.width);
            const int y0 = std::clamp(c.y, 0, tex.height),
                      y1 = std::clamp(c.y + c.height, y0, tex.height);
            if (x1 == x0 || y1 == y0) continue;
            // The pointer is the rectangle's first texel: at (3, 2) in a 100-wide picture it is (2
            // * 100 + 3) * 4 = 812 bytes in.
            glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                            tex.pixels.data() + (static_cast<std::size_t>(y0) *
                                                     static_cast<std::size_t>(tex.width) +
                                                 static_cast<std::size_t>(x0)) *
                                                    4u);
            // An opaque picture stays so while what changes in it is.
            for (int y = y0; y < y1 && e.opaque; ++y)
                for (int x = x0; x < x1; ++x)
                    if (tex.pixels[(static_cast<std::size_t>(y) * std::size_t(tex.width) +
                                    std::size_t(x)) *
                                       4u +
                                   3] != 255) {
                        // The break leaves only this row; the outer loop stops on the cleared
                        // flag.
                        e.opaque = false;
                        break;
                    }
        }
        // Unpack state belongs to the context, so a row length left set would skew later uploads
        // of other widths.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else if (sameSize) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width, tex.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        tex.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width, tex.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, tex.pixels.data());
    }
    // Sampling flags are applied on uploads only, so a change to them shows once the texture's
    // version changes too.
    const GLint filter = tex.filterLinear ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = tex.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    e.width = tex.width;
    e.height = tex.height;
    e.version = tex.version;
    // A picture with clear texels usually shows one early; one that was not opaque is looked
    // at whole, as what changed may have made it so.
    if (parts && e.opaque) return;
    e.opaque = true;
    for (std::size_t i = 3; i < tex.pixels.size(); i += 4) {
        if (tex.pixels[i] != 255) {
            e.opaque = false;
            break;
        }
    }
}

GLuint GlTextureCache::Get(const TextureRef& tex) {
    if (!tex) return white();
    if (tex->painter) {
        FrameTimingScope timing("texture paint");
        // Painting comes before the size and pixels are read below, since it may fill them in.
        tex->Realize();
    }
    const std::size_t expected =
        static_cast<std::size_t>(tex->width) * static_cast<std::size_t>(tex->height) * 4u;
    if (tex->width <= 0 || tex->height <= 0 || tex->pixels.size() < expected) {
        Entry& bad = entries_[tex.get()];
        // The entry remembers the owner, so the message is logged once per texture, not on every
        // call.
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
        // Zero width and height make Upload allocate new storage rather than write into a texture
        // that has none.
        e = Entry{tex, 0, 0, 0, 0};
        Upload(e, *tex);
    } else if (e.id == 0 || e.version != tex->version) {
        Upload(e, *tex);
    }
    return e.id;
}

// Answers true only for an upload that matches the current owner and version. One not uploaded
// yet, changed since, or rejected by Get counts as not opaque, so callers should call Get first.
bool GlTextureCache::Opaque(const TextureRef& tex) const {
    if (!tex) return true;  // drawn white
    const auto it = entries_.find(tex.get());
    return it != entries_.end() && it->second.id != 0 && it->second.owner.lock() == tex &&
           it->second.version == tex->version && it->second.opaque;
}

// Works because the weak pointer does not keep a texture alive. erase returns the next iterator,
// so the loop advances itself only when it keeps an entry.
void GlTextureCache::CollectExpired(std::unordered_map<const Texture*, Entry>& entries) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id != 0) glDeleteTextures(1, &it->second.id);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// Linear filtering of 8-bit channels halfway between two texels: the hardware's rounding
// (the weight is 128 of 256, the product shifted down) so the copy matches it texel for texel.
[[maybe_unused]] std::uint8_t Halfway(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(int(a) + ((int(b) - int(a)) * 128 >> 8));
}

}  // namespace

GLuint GlTextureCache::Between(const TextureRef& tex, bool acrossX, bool acrossY) {
    const GLuint own = Get(tex);
    if (!acrossX && !acrossY) return own;
    if (!tex || own == white_ || tex->pixels.empty()) return own;
    // The slot is 0 for across x, 1 for across y and 2 for both (1 + 2 - 1), so one texture can
    // have three copies at once.
    Entry& e = between_[(acrossX ? 1 : 0) + (acrossY ? 2 : 0) - 1][tex.get()];
    if (e.owner.lock() == tex && e.id != 0 && e.version == tex->version) return e.id;
    FrameTimingScope timing("texture upload");
    const int w = tex->width, h = tex->height;
    // A row of n texels has n + 1 edges, counting both ends, so the copy is one larger along each
    // shifted axis.
    const int cw = w + (acrossX ? 1 : 0), ch = h + (acrossY ? 1 : 0);
    // Clamped to the edge as the sampler is: the first and last texels of a row repeat.
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return tex->pixels.data() +
               (static_cast<std::size_t>(y) * std::size_t(w) + std::size_t(x)) * 4u;
    };
    std::vector<std::uint8_t> px(static_cast<std::size_t>(cw) * std::size_t(ch) * 4u);
    std::uint8_t* out = px.data();
    for (int y = 0; y < ch; ++y) {
        const int y0 = acrossY ? y - 1 : y;
        const int y1 = y;
        for (int x = 0; x < cw; ++x, out += 4) {
            // Copy texel x mixes picture texels x - 1 and x. A row of 10, 20 becomes 10, 15, 20:
            // the ends mix a texel with itself, and the middle is (10 + 20 + 1) >> 1.
            const int x0 = acrossX ? x - 1 : x;
            const int x1 = x;
            const std::uint8_t *a = texel(x0, y0), *b = texel(x1, y0), *c = texel(x0, y1),
                               *d = texel(x1, y1);
            for (int k = 0; k < 4; ++k) {
                // The sums are done in int, as four channels can reach 1020; the added 2 or 1
                // rounds to nearest, with halves going up.
                if (acrossX && acrossY)
                    out[k] = std::uint8_t((int(a[k]) + b[k] + c[k] + d[k] + 2) >> 2);
                else if (acrossX)
                    out[k] = std::uint8_t((int(a[k]) + b[k] + 1) >> 1);
                else
                    out[k] = std::uint8_t((int(a[k]) + c[k] + 1) >> 1);
            }
        }
    }
    if (e.owner.lock() != tex) {
        if (e.id != 0) glDeleteTextures(1, &e.id);
        e = Entry{tex, 0, 0, 0, 0};
    }
    if (e.id == 0) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cw, ch, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // The mixing is already in the texels, so filtering again would blur the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.width = cw;
    e.height = ch;
    e.version = tex->version;
    return e.id;
}

// Copies in between_ have their own weak pointers and GL names, so each map is swept separately.
void GlTextureCache::Collect() {
    CollectExpired(entries_);
    for (auto& copies : between_)
        CollectExpired(copies);
}

}  // namespace engine::gl

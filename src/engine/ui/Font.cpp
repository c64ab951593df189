#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/platform/MappedFile.h"

namespace engine {

struct Font::Impl {
    // Mapped: a font file is large and little of it is ever read (a few tables and the
    // outlines of the glyphs shown).
    MappedFile data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

constexpr int kPadding = 1;  // empty texels between glyphs, so filtering never bleeds
constexpr int kInitialWidth = 512;
constexpr int kInitialHeight = 256;
// Far above any real font (the largest CJK ones are some 20 MB).
constexpr std::uintmax_t kMaxFontBytes = 256u << 20;

std::vector<std::weak_ptr<Font>>& LoadedFonts() {
    static std::vector<std::weak_ptr<Font>> fonts;
    return fonts;
}

std::uint64_t GlyphKey(std::uint32_t codepoint, int pixelSize, int rimEighths) {
    // Code points take 21 bits, sizes up to 512 ten.
    return std::uint64_t(codepoint) | (std::uint64_t(pixelSize) << 21) |
           (std::uint64_t(rimEighths) << 31);
}

// Grows a w x h coverage bitmap (0..255, with at least rim + 1 empty texels round the shape)
// by rim pixels: each texel becomes its distance to the shape, read off the nearest edge texels
// (an edge texel's coverage says how far past its centre the edge runs), and then coverage of
// a shape grown by rim. One pass over the edge texels, each marking the disc around it.
void GrowCoverage(std::vector<unsigned char>& bitmap, int w, int h, float rim) {
    const float reach = rim + 1.0f;
    const int r = static_cast<int>(std::ceil(reach));
    struct Offset {
        int dx, dy;
        float length;
    };
    std::vector<Offset> disc;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const float length = std::sqrt(float(dx * dx + dy * dy));
            if (length <= reach) disc.push_back({dx, dy, length});
        }
    constexpr float kFar = 1e9f;
    std::vector<float> distance(bitmap.size(), kFar);
    auto at = [&](int x, int y) -> int {
        return x < 0 || y < 0 || x >= w || y >= h
                   ? 0
                   : bitmap[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int c = at(x, y);
            if (c == 0) continue;
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            if (c == 255 && at(x - 1, y) == 255 && at(x + 1, y) == 255 && at(x, y - 1) == 255 &&
                at(x, y + 1) == 255) {
                distance[i] = std::min(distance[i], -1.0f);  // deep inside
                continue;
            }
            const float past = float(c) / 255.0f - 0.5f;
            for (const Offset& o : disc) {
                const int px = x + o.dx, py = y + o.dy;
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                float& d = distance[std::size_t(py) * std::size_t(w) + std::size_t(px)];
                d = std::min(d, o.length - past);
            }
        }
    }
    for (std::size_t i = 0; i < bitmap.size(); ++i) {
        const float cover = std::clamp(rim + 0.5f - distance[i], 0.0f, 1.0f);
        bitmap[i] = static_cast<unsigned char>(std::lround(cover * 255.0f));
    }
}

}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const char* const paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                     "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                                     "/usr/local/share/fonts/DejaVuSans-Bold.ttf"};
        for (const char* p : paths) {
            std::ifstream probe(p, std::ios::binary);
            if (probe) {
                font = Load(p);
                break;
            }
        }
        if (!font) Debug::Log("Font: DejaVu Sans Bold not found; text is not drawn");
    }
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::string error;
    MappedFile data = MappedFile::Open(path, kMaxFontBytes, &error);
    if (data.empty() && !error.empty()) {
        Debug::Log("Font: cannot read " + path);
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    Impl& im = *font->impl_;
    im.data = std::move(data);
    const int offset = im.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(im.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&im.info, im.data.data(), offset)) {
        Debug::Log("Font: " + path + " is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&im.info, &im.ascent, &im.descent, &im.lineGap);
    font->atlas_ = std::make_shared<Texture>();
    font->atlas_->name = "font_atlas";
    font->ResetAtlas();
    auto& loaded = LoadedFonts();
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(),
                                [](const std::weak_ptr<Font>& f) { return f.expired(); }),
                 loaded.end());
    loaded.push_back(font);
    return font;
}

Font::LineMetrics Font::Metrics(int pixelSize) const {
    const float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(pixelSize));
    LineMetrics m;
    m.ascent = float(impl_->ascent) * s;
    m.descent = float(impl_->descent) * s;
    m.lineHeight = float(impl_->ascent - impl_->descent + impl_->lineGap) * s;
    return m;
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, int pixelSize) const {
    const float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(pixelSize));
    return float(stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right))) * s;
}

void Font::ResetAtlas() {
    atlas_->Resize(kInitialWidth, kInitialHeight);
    glyphs_.clear();
    shelves_.clear();
    nextShelfY_ = 0;
    full_ = false;
}

void Font::BeginFrame() {
    if (full_) ResetAtlas();
}

void Font::BeginFrameAll() {
    for (const auto& weak : LoadedFonts()) {
        if (auto f = weak.lock()) f->BeginFrame();
    }
}

void Font::Grow() {
    // Taller first (rows stay where they are), then wider; pixel positions never move, and
    // uvs are worked out from them when quads are made.
    const int w = atlas_->width;
    const int h = atlas_->height;
    const int nw = h < kMaxAtlasSize ? w : std::min(w * 2, kMaxAtlasSize);
    const int nh = h < kMaxAtlasSize ? std::min(h * 2, kMaxAtlasSize) : h;
    std::vector<std::uint8_t> old = std::move(atlas_->pixels);
    atlas_->Resize(nw, nh);
    for (int y = 0; y < h; ++y)
        std::memcpy(atlas_->At(0, y), old.data() + std::size_t(y) * std::size_t(w) * 4u,
                    std::size_t(w) * 4u);
}

bool Font::Pack(int w, int h, int& x, int& y) {
    const int pw = w + kPadding;
    const int ph = h + kPadding;
    for (;;) {
        for (Shelf& s : shelves_) {
            // A shelf takes glyphs up to its height that waste little of it.
            if (ph <= s.height && ph * 4 >= s.height * 3 && s.x + pw <= atlas_->width) {
                x = s.x;
                y = s.y;
                s.x += pw;
                return true;
            }
        }
        if (nextShelfY_ + ph <= atlas_->height && pw <= atlas_->width) {
            shelves_.push_back({nextShelfY_, ph, pw});
            x = 0;
            y = nextShelfY_;
            nextShelfY_ += ph;
            return true;
        }
        if (atlas_->width >= kMaxAtlasSize && atlas_->height >= kMaxAtlasSize) return false;
        Grow();
    }
}

bool Font::Store(Glyph& g, const unsigned char* bitmap) {
    int ax = 0, ay = 0;
    if (!Pack(g.width, g.height, ax, ay)) {
        full_ = true;
        Debug::Log("Font: glyph atlas full; it is rebuilt next frame");
        return false;
    }
    g.atlasX = ax;
    g.atlasY = ay;
    // The bitmap runs top to bottom, the texture bottom to top.
    for (int row = 0; row < g.height; ++row) {
        std::uint8_t* dst = atlas_->At(ax, ay + g.height - 1 - row);
        const unsigned char* src = bitmap + std::size_t(row) * std::size_t(g.width);
        for (int col = 0; col < g.width; ++col) {
            dst[col * 4 + 0] = 255;
            dst[col * 4 + 1] = 255;
            dst[col * 4 + 2] = 255;
            dst[col * 4 + 3] = src[col];
        }
    }
    atlas_->MarkChanged(ax, ay, g.width, g.height);
    return true;
}

const Font::Glyph* Font::GetGlyph(std::uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, Font::kMaxPixelSize);
    const std::uint64_t key = GlyphKey(codepoint, pixelSize, 0);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (full_) return nullptr;

    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(pixelSize));
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, int(codepoint), &advance, &lsb);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&impl_->info, int(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.left = x0;
    g.bottom = -y1;  // stb's boxes are y down from the baseline
    g.advance = float(advance) * scale;

    if (g.width > 0 && g.height > 0) {
        std::vector<unsigned char> bitmap(std::size_t(g.width) * std::size_t(g.height));
        stbtt_MakeCodepointBitmap(&impl_->info, bitmap.data(), g.width, g.height, g.width, scale,
                                  scale, int(codepoint));
        if (!Store(g, bitmap.data())) return nullptr;
    }
    return &glyphs_.emplace(key, g).first->second;
}

const Font::Glyph* Font::GetRimGlyph(std::uint32_t codepoint, int pixelSize, float rimPixels) {
    pixelSize = std::clamp(pixelSize, 1, Font::kMaxPixelSize);
    // Eighths of a pixel: rims that differ less look the same and share their texels.
    const int eighths =
        static_cast<int>(std::lround(std::clamp(rimPixels, 0.0f, kMaxRimPixels) * 8.0f));
    if (eighths == 0) return GetGlyph(codepoint, pixelSize);
    const std::uint64_t key = GlyphKey(codepoint, pixelSize, eighths);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    const Glyph* plain = GetGlyph(codepoint, pixelSize);
    if (!plain) return nullptr;
    if (full_) return nullptr;

    Glyph g = *plain;
    if (plain->width > 0 && plain->height > 0) {
        const float rim = float(eighths) / 8.0f;
        const int pad = static_cast<int>(std::ceil(rim)) + 1;
        g.width = plain->width + 2 * pad;
        g.height = plain->height + 2 * pad;
        g.left = plain->left - pad;
        g.bottom = plain->bottom - pad;
        // The glyph's coverage again, in the middle of a frame of empty texels.
        std::vector<unsigned char> bitmap(std::size_t(g.width) * std::size_t(g.height), 0);
        const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(pixelSize));
        stbtt_MakeCodepointBitmap(
            &impl_->info,
            bitmap.data() + std::size_t(pad) * std::size_t(g.width) + std::size_t(pad),
            plain->width, plain->height, g.width, scale, scale, int(codepoint));
        GrowCoverage(bitmap, g.width, g.height, rim);
        if (!Store(g, bitmap.data())) return nullptr;
    }
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine

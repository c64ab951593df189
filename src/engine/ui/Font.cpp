#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/Debug.h"

namespace engine {

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

constexpr int kPadding = 1;  // empty texels between glyphs, so filtering never bleeds
constexpr int kInitialWidth = 512;
constexpr int kInitialHeight = 256;

std::vector<std::weak_ptr<Font>>& LoadedFonts() {
    static std::vector<std::weak_ptr<Font>> fonts;
    return fonts;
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::Log("Font: cannot read " + path);
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    Impl& im = *font->impl_;
    // In one read: a character at a time costs more than the rest of a headless start.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        im.data.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(im.data.data()), size);
        im.data.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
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

const Font::Glyph* Font::GetGlyph(std::uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, Font::kMaxPixelSize);
    const std::uint64_t key = (std::uint64_t(codepoint) << 16) | std::uint64_t(pixelSize);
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
        int ax = 0, ay = 0;
        if (!Pack(g.width, g.height, ax, ay)) {
            full_ = true;
            Debug::Log("Font: glyph atlas full; it is rebuilt next frame");
            return nullptr;
        }
        g.atlasX = ax;
        g.atlasY = ay;
        std::vector<unsigned char> bitmap(std::size_t(g.width) * std::size_t(g.height));
        stbtt_MakeCodepointBitmap(&impl_->info, bitmap.data(), g.width, g.height, g.width, scale,
                                  scale, int(codepoint));
        // The bitmap runs top to bottom, the texture bottom to top.
        for (int row = 0; row < g.height; ++row) {
            std::uint8_t* dst = atlas_->At(ax, ay + g.height - 1 - row);
            const unsigned char* src = bitmap.data() + std::size_t(row) * std::size_t(g.width);
            for (int col = 0; col < g.width; ++col) {
                dst[col * 4 + 0] = 255;
                dst[col * 4 + 1] = 255;
                dst[col * 4 + 2] = 255;
                dst[col * 4 + 3] = src[col];
            }
        }
        ++atlas_->version;
    }
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine

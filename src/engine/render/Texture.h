#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image in memory, rows bottom to top. Content code makes these procedurally; a
/// backend uploads them and re-uploads when `version` changes.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
    std::uint32_t version = 1;
    bool filterLinear = true;
    bool repeat = false;
    /// Paints the pixels when they are first needed: a picture that only a drawing backend
    /// shows costs nothing in a headless run. Set with the size, pixels left empty.
    std::function<void(Texture&)> painter;

    /// Runs a waiting painter (a backend calls this before it reads the pixels).
    void Realize() {
        if (!painter) return;
        auto paint = std::move(painter);
        painter = nullptr;
        paint(*this);
    }

    void Resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 0);
        ++version;
    }
    std::uint8_t* At(int x, int y) {
        Realize();
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) *
                                   4u;
    }
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace engine

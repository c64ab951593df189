#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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
    /// A part of the pixels that changed, and the version that change made.
    struct Change {
        std::uint32_t version = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    /// The latest changes made with MarkChanged, oldest first (a few hundred at most): a
    /// backend holding an older copy sends only these parts again. A new version that is not
    /// in this list (a resize, pixels written without marking) means the whole picture.
    std::vector<Change> changes;
    static constexpr std::size_t kKeptChanges = 256;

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
        changes.clear();
    }
    /// A new version in which only the w x h texels from (x, y) changed.
    void MarkChanged(int x, int y, int w, int h) {
        ++version;
        if (changes.size() >= kKeptChanges) changes.erase(changes.begin());
        changes.push_back(Change{version, x, y, w, h});
    }
    /// The changes made after version `since`, oldest first; nullopt when some version since
    /// then did not say what it changed (or none came after it).
    std::optional<std::span<const Change>> ChangesSince(std::uint32_t since) const {
        if (since >= version || changes.empty() || changes.back().version != version)
            return std::nullopt;
        // Marked versions count up by one, so the list's tail from since + 1 holds them all
        // when it reaches back that far without a gap.
        const std::uint32_t count = version - since;
        if (count > changes.size()) return std::nullopt;
        const std::size_t first = changes.size() - count;
        if (changes[first].version != since + 1) return std::nullopt;
        return std::span<const Change>(changes).subspan(first);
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

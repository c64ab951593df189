#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/BoundedFile.h"

namespace engine {

/// A plain file's bytes for reading, for large files of which little is looked at (a font).
/// Where the system can, the file is mapped: its pages come straight from the page cache, and
/// only those touched, a block at a time, instead of the whole file being copied into fresh
/// memory that must first be faulted in. Elsewhere, or when mapping fails, it is read whole.
/// A mapping shows the file as it stands on disk: meant for files that are replaced, not
/// rewritten in place, while the program runs (installed fonts and assets).
class MappedFile {
  public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /// The whole file, of at most maxBytes; empty, with *error saying why, when it cannot be
    /// had (missing, not a plain file, too large, unreadable). An empty file is empty too.
    static MappedFile Open(const std::filesystem::path& path, std::uintmax_t maxBytes,
                           std::string* error = nullptr);

    const std::uint8_t* data() const { return map_ ? map_ : bytes_.data(); }
    std::size_t size() const { return map_ ? mapSize_ : bytes_.size(); }
    bool empty() const { return size() == 0; }

  private:
    void Release() noexcept;

    const std::uint8_t* map_ = nullptr;
    std::size_t mapSize_ = 0;
    FileBytes bytes_;
};

}  // namespace engine

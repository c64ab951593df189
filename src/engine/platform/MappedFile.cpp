/*
 * Gives read access to a file through a memory mapping, with a buffered read as the fallback. Open
 * tries the mapping first and fills bytes_ only when map_ stays null, so a non-null map_ decides
 * which storage the accessors use. The object owns that storage: moves hand it over, and
 * destruction or reassignment releases it.
 */
#include "engine/platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace engine {

MappedFile::~MappedFile() {
    Release();
}

// Nulling the source's map_ leaves one owner, so the range is not unmapped twice.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)),
      mapSize_(std::exchange(other.mapSize_, 0)),
      bytes_(std::move(other.bytes_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // The old mapping must go before map_ is overwritten, or its address would be lost and the
        // range leaked.
        Release();
        map_ = std::exchange(other.map_, nullptr);
        mapSize_ = std::exchange(other.mapSize_, 0);
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

void MappedFile::Release() noexcept {
    if (map_) ::munmap(const_cast<std::uint8_t*>(map_), mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
    bytes_.clear();
}

MappedFile MappedFile::Open(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            std::string* error) {
    MappedFile file;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        // A zero-length mmap fails, so an empty file takes the read path.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<std::uintmax_t>(st.st_size) <= maxBytes) {
            const auto size = static_cast<std::size_t>(st.st_size);
            void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                file.map_ = static_cast<const std::uint8_t*>(p);
                file.mapSize_ = size;
            }
        }
        ::close(fd);
        // A mapping stays valid after its descriptor is closed.
        if (file.map_) return file;
    }
    // Whatever could not be mapped is read, which also says why when it cannot be.
    BoundedRead read = ReadBoundedFile(path, maxBytes);
    if (!read.ok()) {
        if (error) *error = read.error;
        return file;
    }
    file.bytes_ = std::move(read.bytes);
    return file;
}

}  // namespace engine

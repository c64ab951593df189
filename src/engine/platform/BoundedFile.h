#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// What reading a file of bounded size gave.
struct BoundedRead {
    enum class Status {
        ok,        ///< `bytes` holds the whole file
        missing,   ///< nothing at the path
        tooLarge,  ///< a plain file, larger than asked for: not what we are looking for
        failed,    ///< there, but not readable: no rights, an I/O error, not a plain file
    };
    Status status = Status::missing;
    std::vector<std::uint8_t> bytes;
    std::string error;   ///< why, naming the file, for everything but ok
    std::string reason;  ///< the same without the file's name ("not a plain file")

    bool ok() const { return status == Status::ok; }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

/// Reads a whole plain file of at most maxBytes. Never blocks: a FIFO, a device or a folder is
/// refused unread, and so is a file larger than maxBytes, even one that grows while it is read.
BoundedRead ReadBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// std::allocator, except that elements made without a value are left uninitialised: a buffer
/// sized for a read is then filled once, by the read, instead of zeroed first.
template <class T>
struct UninitializedAllocator {
    using value_type = T;
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>{}.deallocate(p, n); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const UninitializedAllocator&, const UninitializedAllocator&) {
        return true;
    }
};

/// A file's bytes as read.
using FileBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

/// What reading a file of bounded size gave.
struct BoundedRead {
    enum class Status {
        ok,        ///< `bytes` holds the whole file
        missing,   ///< nothing at the path
        tooLarge,  ///< a plain file, larger than asked for: not what we are looking for
        failed,    ///< there, but not readable: no rights, an I/O error, not a plain file
    };
    Status status = Status::missing;
    FileBytes bytes;
    std::string error;   ///< why, naming the file, for everything but ok
    std::string reason;  ///< the same without the file's name ("not a plain file")

    bool ok() const { return status == Status::ok; }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

/// Reads a whole plain file of at most maxBytes. Never blocks: a FIFO, a device or a folder is
/// refused unread, and so is a file larger than maxBytes, even one that grows while it is read.
BoundedRead ReadBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace engine

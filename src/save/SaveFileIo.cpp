#include "save/SaveFileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define PARCELHOP_HAVE_FSYNC 1
#endif

namespace fs = std::filesystem;

namespace SaveFileIo {
namespace {

std::string Describe(const fs::path& path, const std::string& what, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // A dangling link still takes the name, and so does anything we cannot look at.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadAll(const fs::path& path, std::uintmax_t maxBytes,
                                                 std::string& error) {
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) {
        error = Describe(path, "cannot open", errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > maxBytes) {
            error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            ok = false;
            break;
        }
        if (n < sizeof chunk) {
            if (std::ferror(f)) {
                error = Describe(path, "cannot read", errno);
                ok = false;
            }
            break;
        }
    }
    std::fclose(f);
    if (!ok) return std::nullopt;
    return bytes;
}

fs::path TemporaryPathFor(const fs::path& path) {
    fs::path temp = path;
    temp += ".tmp";
    return temp;
}

bool WriteReplacing(const fs::path& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const fs::path temp = TemporaryPathFor(path);
    std::FILE* f = std::fopen(temp.string().c_str(), "wb");
    if (!f) {
        error = Describe(temp, "cannot create", errno);
        return false;
    }
    int err = 0;
    auto failed = [&err] {
        if (err == 0) err = errno != 0 ? errno : EIO;
    };
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) failed();
    if (std::fflush(f) != 0) failed();
#ifdef PARCELHOP_HAVE_FSYNC
    // Without this a power cut after the rename can leave the new name on an empty file.
    if (::fsync(::fileno(f)) != 0) failed();
#endif
    if (std::fclose(f) != 0) failed();
    if (err != 0) {
        error = Describe(temp, "cannot write", err);
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<fs::path> KeepAside(const fs::path& path, std::string& error) {
    const std::string base = path.string() + ".unreadable-" + TimeStamp();
    for (int n = 1; n <= 1000; ++n) {
        const fs::path candidate =
            n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (Exists(candidate)) continue;
        std::error_code ec;
        fs::rename(path, candidate, ec);
        if (ec) {
            error = "cannot rename it to " + candidate.string() + ": " + ec.message();
            return std::nullopt;
        }
        return candidate;
    }
    error = "every name for it is taken";
    return std::nullopt;
}

}  // namespace SaveFileIo

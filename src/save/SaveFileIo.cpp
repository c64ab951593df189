/*
 * Replaces, backs up and sets aside files so that an interruption leaves whole content under the
 * real names. New content is built under a temporary name in the same folder, flushed, and then
 * renamed into place. SaveWriter calls KeepBackup before WriteReplacing, because the second step
 * takes the current file's name away from it. Loading calls RemoveLeftovers first, once earlier
 * writes have finished, or it could delete a temporary still in use.
 */
#include "save/SaveFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <span>
#include <system_error>

namespace fs = std::filesystem;

namespace SaveFileIo {
namespace {

std::string Describe(const fs::path& path, const std::string& what, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// Uses localtime_r because plain localtime returns a buffer shared between threads.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // A dangling link still takes the name, and so does anything we cannot look at.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Closes on every path out.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Gives up ownership so the destructor does not close the number again; by then another thread
    // may have been handed the same one.
    int Release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// write may take fewer bytes than offered: if 500 of 700 go out, the next round offers the
// remaining 200. A signal (EINTR) only causes a retry. On false, errno still holds the reason.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Whatever stands at the name goes first (a planted link included: it is removed, never
// followed), then the name is made afresh; O_EXCL and O_NOFOLLOW refuse anything that
// reappears there meanwhile.
bool CreateFresh(const fs::path& path, Fd& out, std::string& error) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = Describe(path, "cannot replace", errno);
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Describe(path, "cannot create", errno);
        return false;
    }
    // The old value is overwritten without being closed, so callers pass in an empty Fd(-1).
    out.fd = fd;
    return true;
}

// Writes, flushes to the disk and closes; without the flush a power cut after the rename can
// leave the new name on an empty file.
bool WriteAndSync(Fd& fd, const fs::path& path, std::span<const std::uint8_t> bytes,
                  std::string& error) {
    int err = 0;
    if (!WriteFully(fd.fd, bytes.data(), bytes.size())) err = errno;
    if (err == 0 && ::fsync(fd.fd) != 0) err = errno;
    // Closes even after a failed write, and counts a close error as a failure too, since some file
    // systems report lost data only here. The first error is the one kept.
    if (::close(fd.Release()) != 0 && err == 0) err = errno;
    if (err != 0) {
        error = Describe(path, "cannot write", err);
        return false;
    }
    return true;
}

// The rename is only lasting once the folder's entry is on the disk too.
void SyncFolder(const fs::path& file) {
    // A bare file name has no parent path; its folder is the current one.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Best effort: the rename has already happened, so a failed flush is not reported as a failed
    // save.
    if (fd.fd >= 0) ::fsync(fd.fd);
}

bool RenameOver(const fs::path& from, const fs::path& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        // The text is built before the unlink, which could change errno.
        error =
            "cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
        ::unlink(from.c_str());
        return false;
    }
    SyncFolder(to);
    return true;
}

fs::path WithSuffix(const fs::path& path, const char* suffix) {
    fs::path p = path;
    p += suffix;
    return p;
}

// Looks at the name itself, so a link is removed and its target stays. Folders are left alone, as
// fs::remove would delete an empty one.
void RemoveUnlessFolder(const fs::path& path) {
    std::error_code ec;
    const auto type = fs::symlink_status(path, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::directory && !ec)
        fs::remove(path, ec);
}

}  // namespace

ReadResult Read(const fs::path& path, std::uintmax_t maxBytes) {
    return engine::ReadBoundedFile(path, maxBytes);
}

// Adds to the whole name instead of swapping the extension, so "Parcelhop.save" and
// "Parcelhop.save.bak" get different temporaries. Staying in the same folder keeps the later
// rename within one file system.
fs::path TemporaryPathFor(const fs::path& path) {
    return WithSuffix(path, ".tmp");
}

bool WriteReplacing(const fs::path& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error) {
    std::error_code ec;
    // The error is ignored here because a missing folder makes CreateFresh fail with its own
    // message.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const fs::path temp = TemporaryPathFor(path);
    Fd fd(-1);
    if (!CreateFresh(temp, fd, error)) return false;
    if (!WriteAndSync(fd, temp, bytes, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    return RenameOver(temp, path, error);
}

// A second name is enough as a backup because WriteReplacing puts a new file at `path` and never
// writes into the old one; writing in place would change both names at once.
bool KeepBackup(const fs::path& path, const fs::path& backup, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return true;
    const fs::path temp = TemporaryPathFor(backup);
    // link refuses a name that exists, so a leftover temporary must go first. For the same reason
    // the link is made at the temporary name and renamed over the old backup, which stays until
    // then.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        error = Describe(temp, "cannot replace", errno);
        return false;
    }
    if (::link(path.c_str(), temp.c_str()) != 0) {
        // No hard links here (some removable media): a copy of the bytes does the same.
        const ReadResult current = Read(path, 1u << 24);
        if (current.status != ReadResult::Status::ok) {
            error = current.error;
            return false;
        }
        Fd fd(-1);
        if (!CreateFresh(temp, fd, error)) return false;
        if (!WriteAndSync(fd, temp, current.bytes, error)) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    return RenameOver(temp, backup, error);
}

void RemoveLeftovers(const fs::path& path, const fs::path& backup) {
    RemoveUnlessFolder(TemporaryPathFor(path));
    RemoveUnlessFolder(TemporaryPathFor(backup));
}

std::optional<fs::path> KeepAside(const fs::path& path, std::string& error) {
    const std::string base = path.string() + ".unreadable-" + TimeStamp();
    for (int n = 1; n <= 1000; ++n) {
        const fs::path candidate =
            n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        // Checked beforehand because a rename would silently replace a file already kept under
        // that name.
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

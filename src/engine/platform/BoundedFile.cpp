#include "engine/platform/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

BoundedRead ReadBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    using S = BoundedRead::Status;
    BoundedRead r;
    auto fail = [&](S status, std::string why) {
        r.status = status;
        r.reason = std::move(why);
        r.error = path.string() + ": " + r.reason;
        r.bytes.clear();
        return r;
    };
    auto errnoText = [](const char* what) {
        return std::string(what) + ": " + std::strerror(errno);
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno == ENOENT ? S::missing : S::failed, errnoText("cannot open"));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(S::failed, errnoText("cannot look at"));
    if (!S_ISREG(st.st_mode)) return fail(S::failed, "not a plain file");
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return fail(S::tooLarge, tooLarge);
    // Read straight into the result, sized from fstat with one byte to spare: a read that
    // fills the spare byte has found a file that grew, which is then read on to its end (or
    // past maxBytes) in steps that double.
    std::size_t size = 0;
    r.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    for (;;) {
        if (size == r.bytes.size()) {
            if (size > maxBytes) return fail(S::tooLarge, tooLarge);
            r.bytes.resize(
                static_cast<std::size_t>(std::min<std::uintmax_t>(size * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + size, r.bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(S::failed, errnoText("cannot read"));
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    if (size > maxBytes) return fail(S::tooLarge, tooLarge);
    r.bytes.resize(size);
    r.status = S::ok;
    return r;
}

}  // namespace engine

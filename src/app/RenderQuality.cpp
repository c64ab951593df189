/*
 * Builds the render quality in layers: unset values, then valid ones from settings.json, then
 * those given on the command line. ReadSmallFile reports trouble through `why`, and
 * LoadRenderQuality puts a JSON shape error in the same string, so one log line serves any
 * whole-file failure. The two settings are checked separately, so a bad msaaSamples does not
 * discard a good renderScale.
 */
#include "app/RenderQuality.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "engine/core/Debug.h"

namespace {

// A settings file is a few dozen bytes; anything near this is not one.
constexpr off_t kMaxSettingsBytes = 64 * 1024;

// The file's text, or nothing when it is missing, not a regular file, too large or unreadable
// (opened without blocking, so a FIFO planted at the name cannot hang the start).
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Having no settings file is normal, so `why` stays empty and the caller logs nothing.
        if (errno != ENOENT) why = "cannot be opened";
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "is not a regular file";
    } else if (st.st_size > kMaxSettingsBytes) {
        why = "is too large";
    } else {
        std::string buffer(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        // One read may return fewer bytes than asked for, hence the loop; if it stops early, the
        // text is cut to what arrived.
        while (got < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        buffer.resize(got);
        text = std::move(buffer);
    }
    ::close(fd);
    return text;
}

}  // namespace

RenderQuality LoadRenderQuality(const std::filesystem::path& dataFolder, const CommandLine& cl) {
    RenderQuality q;
    const std::filesystem::path file = dataFolder / "settings.json";
    std::string why;
    if (auto text = ReadSmallFile(file, why)) {
        // With exceptions off, malformed text gives a discarded value, which is not an object and
        // so takes the same branch as a top-level array.
        const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (!j.is_object()) {
            why = "is not a JSON object";
        } else {
            if (auto it = j.find("msaaSamples"); it != j.end()) {
                // Kept in 64 bits until the range is checked: 4294967300 is refused, where a
                // direct cast to int could wrap to 4.
                const auto n = it->is_number_integer() ? it->get<std::int64_t>() : -1;
                if (n >= 0 && n <= 16 && RenderQuality::ValidSamples(static_cast<int>(n)))
                    q.msaaSamples = static_cast<int>(n);
                else
                    engine::Debug::Log("Settings: msaaSamples must be 0, 2, 4 or 8; ignored");
            }
            if (auto it = j.find("renderScale"); it != j.end()) {
                if (it->is_number() && RenderQuality::ValidScale(it->get<double>()))
                    q.renderScale = it->get<float>();
                else
                    engine::Debug::Log("Settings: renderScale must be 0.25 to 1; ignored");
            }
        }
    }
    if (!why.empty()) engine::Debug::Log("Settings: '" + file.string() + "' " + why + "; ignored");
    if (cl.msaaSamples) q.msaaSamples = cl.msaaSamples;
    if (cl.renderScale) q.renderScale = cl.renderScale;
    return q;
}

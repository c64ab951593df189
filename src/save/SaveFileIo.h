#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// The file operations behind the save file, each reporting failure as text instead of
/// throwing.
namespace SaveFileIo {

/// The whole file, or nothing with the reason in `error`. Files larger than maxBytes are
/// refused unread.
std::optional<std::vector<std::uint8_t>> ReadAll(const std::filesystem::path& path,
                                                 std::uintmax_t maxBytes, std::string& error);

/// Writes the bytes to a temporary file beside `path`, flushes it to the disk and renames it
/// over `path`, so `path` holds either the old content or the new, never a part. Creates the
/// folder if it is missing.
bool WriteReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);

/// The temporary file WriteReplacing uses for `path`.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

/// Renames the file to "<name>.unreadable-YYYYMMDD-HHMMSS" (local time) beside itself, with a
/// "-2", "-3", ... suffix where that name is taken, so no earlier kept file is overwritten.
/// Returns the new path, or nothing with the reason in `error`.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                               std::string& error);

}  // namespace SaveFileIo

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/BoundedFile.h"

/// The file operations behind the save file, each reporting failure as text instead of
/// throwing. They never block on what is not a plain file and never write through a link
/// planted at a name they create.
namespace SaveFileIo {

using ReadResult = engine::BoundedRead;

ReadResult Read(const std::filesystem::path& path, std::uintmax_t maxBytes);

/// Writes the bytes to a temporary file beside `path`, flushes it to the disk, renames it over
/// `path` and flushes the folder, so `path` holds either the old content or the new, never a
/// part. Creates the folder if it is missing.
bool WriteReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);

/// Makes `backup` another name for the file now at `path` (a copy where the file system has no
/// hard links), replacing the old backup in one step. Nothing at `path`: nothing to do.
bool KeepBackup(const std::filesystem::path& path, const std::filesystem::path& backup,
                std::string& error);

/// The temporary file WriteReplacing uses for `path`.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

/// Removes what an interrupted WriteReplacing or KeepBackup left beside `path`.
void RemoveLeftovers(const std::filesystem::path& path, const std::filesystem::path& backup);

/// Renames the file to "<name>.unreadable-YYYYMMDD-HHMMSS" (local time) beside itself, with a
/// "-2", "-3", ... suffix where that name is taken, so no earlier kept file is overwritten.
/// Returns the new path, or nothing with the reason in `error`.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                               std::string& error);

}  // namespace SaveFileIo

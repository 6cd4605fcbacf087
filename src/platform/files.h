// The few file operations of the log writer; every one reports failure instead of throwing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tallyra::platform {

// Creates the folder and any missing parents; false on failure.
bool create_dirs(const std::filesystem::path& dir);
std::optional<std::uint64_t> file_size(const std::filesystem::path& file);
// Renames `from` to `to`, replacing an existing `to`.
bool rename_replace(const std::filesystem::path& from, const std::filesystem::path& to);
// Opens `file` for appending (created when missing, shared so that other processes may read,
// write, rename or delete it meanwhile), writes `bytes`, closes it. False when it could not be
// opened or the write failed. A symbolic link (Windows: any reparse point) at `file` is never
// followed, and anything but a regular file there is refused (POSIX), so that nobody who can
// plant a link or a FIFO beside the file can redirect or stall the writes.
bool append_shared(const std::filesystem::path& file, std::string_view bytes);

}  // namespace tallyra::platform

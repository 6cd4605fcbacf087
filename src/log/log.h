// The program's data folder and its log file. While serving, standard output carries only MCP
// messages, so everything the program says about itself goes to `data_dir()`/server.log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tallyra {

enum class LogLevel { kInfo, kError };

// The data folder: LOCALAPPDATA with "TallyraMCP" appended. When LOCALAPPDATA is not set (an empty
// value counts as set, giving the relative folder "TallyraMCP") the base is the platform's default:
// the temporary folder on Windows, the XDG data folder elsewhere (the temporary folder when
// neither XDG_DATA_HOME nor HOME says where). Reads the environment on every call and creates
// nothing.
std::filesystem::path data_dir();

// `data_dir()`, created when missing; nothing when it cannot be made or may not be used. When its
// base is the temporary folder, a folder that other users share, it must be the user's alone: it
// is created owner-only, and one that is a link, belongs to someone else or (POSIX) that others
// may write to is refused (platform::make_private_dir), so that nobody can plant the log file or
// the installed program copy.
std::optional<std::filesystem::path> ready_data_dir();

// `data_dir()` joined with "server.log".
std::filesystem::path log_file_path();

// Appends "YYYY-MM-DD hh:mm:ss LEVEL message\n" (local time; the message escaped by
// `escape_log_text`, so that one event is always one line) to the log file in `ready_data_dir()`.
// A log file of more than 1,000,000 bytes is first renamed to server.log.1, replacing the older
// one. Safe from any thread and any process: one process-wide lock serialises the calls of this
// process, and the lock file server.log.lock beside the log serialises the size check, rotation
// and append between processes (without that lock, the line is appended but nothing is rotated).
// The log file is never opened through a link. Never fails: whatever goes wrong only loses the
// line.
void write_log(LogLevel level, std::string_view message);

// A 32-bit code as the log shows it: "0x" and lower-case hexadecimal digits without leading zeros
// ("0x80004005", "0x0").
std::string hex_code(std::uint32_t code);

}  // namespace tallyra

// The program's data folder and its log file. While serving, standard output carries only MCP
// messages, so everything the program says about itself goes to `data_dir()`/server.log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tallyra {

enum class LogLevel { kInfo, kError };

// The data folder: LOCALAPPDATA with "TallyraMCP" appended. When LOCALAPPDATA is not set (an empty
// value counts as set, giving the relative folder "TallyraMCP") the base is the platform's default:
// the temporary folder on Windows, the XDG data folder elsewhere. Reads the environment on every
// call and creates nothing.
std::filesystem::path data_dir();

// `data_dir()` joined with "server.log".
std::filesystem::path log_file_path();

// Appends "YYYY-MM-DD hh:mm:ss LEVEL message\n" (local time; the message unchanged) to the log
// file, creating the data folder first. A log file of more than 1,000,000 bytes is first renamed
// to server.log.1, replacing the older one. Safe from any thread: one process-wide lock serialises
// the whole call. Never fails: whatever goes wrong only loses the line.
void write_log(LogLevel level, std::string_view message);

// A 32-bit code as the log shows it: "0x" and lower-case hexadecimal digits without leading zeros
// ("0x80004005", "0x0").
std::string hex_code(std::uint32_t code);

}  // namespace tallyra

#include "platform/console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/windows/wide.h"

namespace tallyra::platform {

std::vector<std::string> command_line_args(int /*argc*/, char** /*argv*/) {
  // The C runtime's argv went through the ANSI code page; the wide command line is the real one.
  const wchar_t* line = GetCommandLineW();
  if (line == nullptr) return {};
  const auto parts = split_windows_command_line(as_u16(line));
  std::vector<std::string> args;
  for (std::size_t i = 1; i < parts.size(); ++i) args.push_back(utf16_to_utf8(parts[i]));
  return args;
}

bool stdin_is_interactive() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) return true;
  if (GetFileType(input) != FILE_TYPE_PIPE) return false;

  // The pipe's name, with room for 260 UTF-16 units; a longer name fails the call.
  constexpr std::size_t kNameUnits = 260;
  alignas(FILE_NAME_INFO) unsigned char
      buffer[offsetof(FILE_NAME_INFO, FileName) + kNameUnits * sizeof(WCHAR)];
  if (!GetFileInformationByHandleEx(input, FileNameInfo, buffer, sizeof buffer)) return false;
  const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer);
  const std::size_t units = info->FileNameLength / sizeof(WCHAR);
  if (units > kNameUnits) return false;
  // Lone surrogates would decode to U+FFFD, which can neither make nor break the ASCII match.
  return is_msys_pty_pipe_name(
      std::u16string_view(reinterpret_cast<const char16_t*>(info->FileName), units));
}

void set_binary_stdio() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::size_t read_stdin(char* buffer, std::size_t size) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return 0;
  constexpr std::size_t kMaxChunk = 1u << 30;
  DWORD read = 0;
  if (!ReadFile(input, buffer, static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk), &read,
                nullptr)) {
    return 0;  // a broken pipe is the end of input
  }
  return read;
}

namespace {

bool write_all(DWORD which, std::string_view bytes) {
  const HANDLE output = GetStdHandle(which);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
  constexpr std::size_t kMaxChunk = 1u << 30;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(bytes.size() < kMaxChunk ? bytes.size() : kMaxChunk);
    if (!WriteFile(output, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool write_stdout(std::string_view bytes) { return write_all(STD_OUTPUT_HANDLE, bytes); }
bool write_stderr(std::string_view bytes) { return write_all(STD_ERROR_HANDLE, bytes); }

bool write_stdout_parts(std::span<const std::string_view> parts) {
  // Small parts are joined so that a burst of short answers costs few writes; long ones are
  // written from where they lie.
  constexpr std::size_t kJoinBelow = 16 * 1024;
  std::string joined;
  for (const std::string_view part : parts) {
    if (part.size() < kJoinBelow) {
      joined.append(part);
      if (joined.size() < kJoinBelow) continue;
    }
    if (!joined.empty()) {
      if (!write_stdout(joined)) return false;
      joined.clear();
    }
    if (part.size() >= kJoinBelow && !write_stdout(part)) return false;
  }
  return joined.empty() || write_stdout(joined);
}

}  // namespace tallyra::platform

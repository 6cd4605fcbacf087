#include "cli/install.h"

#include <string>

#include "cli/claude.h"
#include "cli/console_text.h"
#include "cli/doctor.h"
#include "cli/put_in_place.h"
#include "cli/registration.h"
#include "log/log.h"
#include "platform/console.h"
#include "platform/env.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "text/unicode.h"

namespace tallyra::cli {
namespace {

constexpr std::string_view kDeleteNeedsWrite =
    "Deleting needs writing too: --allow-delete does nothing without --allow-write, so this "
    "setup is read-only. To allow both, run: tallyra-mcp.exe install --allow-write "
    "--allow-delete";

// The variable that sets the data folder's base here: LOCALAPPDATA where it is read first (always
// on Windows; elsewhere when it is set), else HOME.
std::string_view base_variable() {
#ifdef _WIN32
  return "LOCALAPPDATA";
#else
  return platform::env_get("LOCALAPPDATA") ? "LOCALAPPDATA" : "HOME";
#endif
}

// The data folder must be a full path of the user's own, or nothing is put in place: a relative
// program path in Claude Code's settings would run whatever lies at that path in the folder Claude
// Code happens to work in, and a folder that others can change could have the copy replaced.
// False (after its failure line) when it is not.
bool data_folder_step() {
  const std::filesystem::path dir = data_dir();
  const std::string variable(base_variable());
  if (!dir.is_absolute()) {
    platform::write_stdout(fail_line("The connector's folder would be the relative path " +
                                     platform::display_path(dir) + ". Set " + variable +
                                     " to a full path, then run setup again."));
    return false;
  }
  if (!ready_data_dir()) {
    platform::write_stdout(fail_line("The folder " + platform::display_path(dir) +
                                     " could not be made, or it is not yours alone. Set " +
                                     variable + " to a folder of your own, then run setup again."));
    return false;
  }
  return true;
}

// The copy step; false (after its failure line) when the program could not be put in place.
bool copy_step(const std::filesystem::path& destination) {
  const std::string shown = platform::display_path(destination);
  switch (put_in_place(platform::current_exe_path(), destination)) {
    case PlaceOutcome::kAlreadyThere:
      platform::write_stdout(ok_line("Already installed at " + shown));
      return true;
    case PlaceOutcome::kCopied:
      platform::write_stdout(ok_line("Installed to " + shown));
      return true;
    case PlaceOutcome::kFailed:
      break;
  }
  platform::write_stdout(
      fail_line("Could not copy the connector into place. If Claude Code is open, close it and "
                "run setup again."));
  return false;
}

// Replaces any earlier registration with one for `program`; false (after its failure line) when
// Claude Code could not add it.
bool register_step(const std::filesystem::path& claude, Access access,
                   const std::filesystem::path& program) {
  // Clears an earlier registration; a missing one is no error, so the outcome is not looked at,
  // unless Claude Code hung: the registration would most likely hang as well.
  const auto removed = run_claude(claude, removal_args());
  if (removed && removed->timed_out) {
    platform::write_stdout(fail_line(claude_timeout_text()));
    return false;
  }
  const auto added = run_claude(claude, registration_args(access, platform::display_path(program)));
  if (!added) {
    platform::write_stdout(fail_line("Could not run Claude Code."));
    return false;
  }
  if (added->timed_out) {
    platform::write_stdout(fail_line(claude_timeout_text()));
    return false;
  }
  if (!added->ok) {
    const std::string said = terminal_safe(text::trim(added->text), LineBreaks::kKeep);
    platform::write_stdout(fail_line("Claude Code could not add the connector: " + said));
    return false;
  }
  platform::write_stdout(
      ok_line("Connected to Claude Code (" + std::string(access_text(access)) + ")"));
  return true;
}

}  // namespace

bool run_install(bool allow_write, bool allow_delete) {
  const Access access = access_from_flags(allow_write, allow_delete);
  platform::write_stdout("\nTallyra Connector for Claude Code - setup\n\n");
  // Deleting alone is not granted: the setup goes on read-only and says why.
  if (allow_delete && !allow_write) platform::write_stdout(fail_line(kDeleteNeedsWrite));

  if (!data_folder_step()) return false;
  const std::filesystem::path destination = installed_exe_path();
  if (!copy_step(destination)) return false;

  const auto claude = find_claude();
  if (!claude) {
    platform::write_stdout(fail_line("Claude Code was not found. Install it from " +
                                     std::string(kClaudeDownloadPage) + ", then run setup again."));
    return false;
  }
  if (!register_step(*claude, access, destination)) return false;
  write_log(LogLevel::kInfo, install_log_message(access));

  platform::write_stdout("\n");
  const bool verdict = run_doctor();
  platform::write_stdout(
      "\nNext: restart Claude Code, then ask \"Which company am I connected to?\"\n\n");
  return verdict;
}

}  // namespace tallyra::cli

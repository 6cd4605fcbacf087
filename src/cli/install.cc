#include "cli/install.h"

#include <string>

#include "cli/claude.h"
#include "cli/console_text.h"
#include "cli/doctor.h"
#include "cli/put_in_place.h"
#include "cli/registration.h"
#include "log/log.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "text/unicode.h"

namespace tallyra::cli {
namespace {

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
  // Clears an earlier registration; a missing one is no error, so the outcome is not looked at.
  platform::run_command(claude, removal_args());
  const auto added =
      platform::run_command(claude, registration_args(access, platform::display_path(program)));
  if (!added) {
    platform::write_stdout(fail_line("Could not run Claude Code."));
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

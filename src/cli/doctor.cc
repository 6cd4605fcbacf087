#include "cli/doctor.h"

#include <optional>
#include <string>
#include <string_view>

#include "cli/claude.h"
#include "cli/company_name.h"
#include "cli/console_text.h"
#include "cli/registered_program.h"
#include "cli/registration.h"
#include "log/log.h"
#include "platform/com.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tallyr/create_app.h"
#include "tallyr/member_calls.h"

namespace tallyra::cli {
namespace {

std::string could_not_talk(const ToolError& error) {
  return "Could not talk to Tallyra (" + terminal_safe(error.text(), LineBreaks::kReplace) +
         "). Try opening Tallyra once.";
}

constexpr std::string_view kNoCompanyName =
    "Tallyra is logged in, but the company has no name. Open the company in Tallyra and check "
    "its profile.";

std::string company_unreadable(const ToolError& error) {
  const std::string reason = error.text().empty()
                                 ? "error " + hex_code(error.hresult())
                                 : terminal_safe(error.text(), LineBreaks::kReplace);
  return "Tallyra is logged in, but the company could not be read (" + reason +
         "). Open the company in Tallyra and try again.";
}

// The application's three checks: installed, answering, logged in (with the company's name).
// False when one of them failed; the application object is released before this returns.
bool check_application() {
  if (platform::failed(platform::find_class(kAppProgId))) {
    platform::write_stdout(fail_line("Tallyra is not installed on this computer."));
    return false;
  }
  platform::write_stdout(ok_line("Tallyra is installed."));

  auto app = create_app();
  if (!app.ok()) {
    platform::write_stdout(fail_line(could_not_talk(app.error())));
    return false;
  }
  auto logged_in = get_bool(**app, "IsLogin");
  if (!logged_in.ok()) {
    platform::write_stdout(fail_line(could_not_talk(logged_in.error())));
    return false;
  }
  if (!*logged_in) {
    platform::write_stdout(fail_line(
        "Tallyra is not logged in. Open Tallyra and log in to your company before using Claude."));
    return false;
  }
  // A company that cannot be read, or has no name, is not a working setup: the server's tools
  // would fail on it just the same.
  const auto name = read_company_name(**app);
  if (!name.ok()) {
    platform::write_stdout(fail_line(company_unreadable(name.error())));
    return false;
  }
  if (name->empty()) {
    platform::write_stdout(fail_line(kNoCompanyName));
    return false;
  }
  platform::write_stdout(
      ok_line("Tallyra is open and logged in to: " + terminal_safe(*name, LineBreaks::kReplace)));
  return true;
}

// What is wrong with the program that the registration names, or nothing when it is this program
// or a copy of it. A registration that outlived its file, or names an older copy, would have
// Claude Code start nothing, or another version.
std::optional<std::string> registered_program_problem(std::string_view description) {
  const std::optional<std::string> command = registered_command(description);
  if (!command) {
    return "Claude Code's registration of the connector names no program. Run: tallyra-mcp.exe "
           "install";
  }
  const std::string shown = terminal_safe(*command, LineBreaks::kReplace);
  switch (match_program(platform::path_from_utf8(*command), platform::current_exe_path())) {
    case ProgramMatch::kSame:
      return std::nullopt;
    case ProgramMatch::kMissing:
      return "Claude Code is set to start " + shown +
             ", but there is no such file. Run: tallyra-mcp.exe install";
    case ProgramMatch::kOther:
      break;
  }
  return "Claude Code is set to start " + shown +
         ", which is not this connector (another version or another program). Run: "
         "tallyra-mcp.exe install";
}

}  // namespace

bool run_doctor() {
  platform::write_stdout("Checking your setup:\n");
  // The result is not acted on: a thread that COM already knows goes on as well.
  platform::com_initialize_sta();
  bool verdict = check_application();

  const auto claude = find_claude();
  if (!claude) {
    platform::write_stdout(fail_line("Claude Code was not found. Install it from " +
                                     std::string(kClaudeDownloadPage)));
    return false;
  }
  const auto lookup = run_claude(*claude, lookup_args());
  if (lookup && lookup->timed_out) {
    platform::write_stdout(fail_line(claude_timeout_text()));
    verdict = false;
  } else if (lookup && lookup->ok) {
    if (const auto problem = registered_program_problem(lookup->text)) {
      platform::write_stdout(fail_line(*problem));
      verdict = false;
    } else {
      platform::write_stdout(ok_line("Claude Code is installed and the connector is registered."));
    }
  } else {
    platform::write_stdout(fail_line(
        "Claude Code is installed but the connector is not registered. Run: tallyra-mcp.exe "
        "install"));
    verdict = false;
  }
  return verdict;
}

}  // namespace tallyra::cli

#include "main/entry.h"

#include <algorithm>

#include "cli/console_text.h"
#include "cli/doctor.h"
#include "cli/install.h"
#include "cli/uninstall.h"
#include "log/log.h"
#include "main/serve.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "server/build_registry.h"
#include "server/server_info.h"
#include "tallyr/env_value.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

std::string help_text() {
  return std::string("Tallyra Connector ") + PROGRAM_VERSION +
         "\n\n"
         "  install [--allow-write] [--allow-delete]  set up for Claude Code\n"
         "  doctor  check the setup\n"
         "  uninstall  remove from Claude Code\n\n";
}

bool has_flag(const std::vector<std::string>& args, std::string_view flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}

using cli::run_doctor;
using cli::run_install;

// Reads one line (or to the end of input) and ignores it and any failure.
void wait_for_enter() {
  char c = 0;
  while (platform::read_stdin(&c, 1) == 1 && c != '\n') {
  }
}

int double_click_setup() {
  const bool installed = run_install(false, false);
  platform::write_stdout("Press Enter to close this window.\n");
  wait_for_enter();
  return installed ? 0 : 1;
}

int serve_mode() {
  const bool allow_write = env_flag("TALLYR_ALLOW_WRITE");
  const bool allow_delete = env_flag("TALLYR_ALLOW_DELETE");
  const auto on_off = [](bool on) { return on ? "on" : "off"; };
  write_log(LogLevel::kInfo, std::string("starting ") + PROGRAM_VERSION + " (writes " +
                                 on_off(allow_write) + ", deletes " +
                                 on_off(deleting_allowed(allow_write, allow_delete)) + ", log " +
                                 platform::display_path(data_dir() / "server.log") + ")");
  if (Status served = serve(allow_write, allow_delete); !served) {
    write_log(LogLevel::kError, "server stopped: " + served.error().text());
    return 1;
  }
  return 0;
}

}  // namespace

bool env_flag(std::string_view name) {
  // The accepted words are ASCII and no non-ASCII letter lower-cases to an ASCII one of them, so
  // ASCII lower-casing gives the same answers as the Unicode mapping.
  const std::string value = text::ascii_lower(env_value(name));
  return value == "true" || value == "yes" || value == "1";
}

int run_main(const std::vector<std::string>& args) {
  const std::string first = args.empty() ? std::string() : args.front();
  if (first.empty()) {
    return platform::stdin_is_interactive() ? double_click_setup() : serve_mode();
  }
  if (first == "version" || first == "-V" || first == "--version") {
    platform::write_stdout(std::string("tallyra-mcp ") + PROGRAM_VERSION + "\n");
    return 0;
  }
  if (first == "help" || first == "-h" || first == "--help") {
    platform::write_stdout(help_text());
    return 0;
  }
  if (first == "install") {
    return run_install(has_flag(args, "--allow-write"), has_flag(args, "--allow-delete")) ? 0 : 1;
  }
  if (first == "doctor") return run_doctor() ? 0 : 1;
  if (first == "uninstall") {
    cli::run_uninstall();
    return 0;
  }
  // Claude Code starts the server from a pipe, and a client may pass arguments of its own; a
  // person at a terminal who mistyped a command would otherwise face a silent server.
  if (platform::stdin_is_interactive()) {
    platform::write_stderr("Unknown command " +
                           cli::terminal_safe(first, cli::LineBreaks::kReplace) + "\n\n" +
                           help_text());
    return 1;
  }
  return serve_mode();
}

}  // namespace tallyra

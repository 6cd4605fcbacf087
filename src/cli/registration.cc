/*
 * Builds the argument lists for Claude Code's mcp remove, add and get subcommands under one fixed
 * server name, and the texts that describe an Access. Each function re-applies the rule that
 * deleting needs writing, so a hand-built Access with delete_records alone still reads as
 * read-only.
 */
#include "cli/registration.h"

namespace tallyra::cli {
namespace {

constexpr std::string_view kServerName = "tallyra";

}  // namespace

Access access_from_flags(bool allow_write, bool allow_delete) {
  return Access{allow_write, allow_write && allow_delete};
}

std::vector<std::string> removal_args() {
  return {"mcp", "remove", std::string(kServerName), "--scope", "user"};
}

std::vector<std::string> registration_args(Access access, std::string_view program) {
  std::vector<std::string> args = {"mcp", "add", "--scope", "user", std::string(kServerName)};
  if (access.write) args.insert(args.end(), {"-e", "TALLYR_ALLOW_WRITE=1"});
  if (access.write && access.delete_records)
    args.insert(args.end(), {"-e", "TALLYR_ALLOW_DELETE=1"});
  // "--" ends Claude Code's own options, so the program path that follows is not read as an
  // option.
  args.emplace_back("--");
  args.emplace_back(program);
  return args;
}

std::vector<std::string> lookup_args() { return {"mcp", "get", std::string(kServerName)}; }

std::string_view access_text(Access access) {
  if (!access.write) return "read-only";
  if (!access.delete_records) return "can read, create and change records";
  return "can read, create, change and delete records";
}

std::string install_log_message(Access access) {
  const auto word = [](bool on) { return on ? "true" : "false"; };
  return std::string("installed (writes ") + word(access.write) + ", deletes " +
         word(access.write && access.delete_records) + ")";
}

}  // namespace tallyra::cli

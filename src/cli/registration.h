// What install and uninstall hand to Claude Code's program, and the texts that name the
// permissions. Pure text work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallyra::cli {

// The permissions of a registration. Deleting takes effect only together with writing.
struct Access {
  bool write = false;
  bool delete_records = false;  // already combined with `write`
};

// The permissions in force for the console flags: delete is `allow_write && allow_delete`.
Access access_from_flags(bool allow_write, bool allow_delete);

// mcp remove tallyra --scope user
std::vector<std::string> removal_args();

// mcp add --scope user tallyra [-e TALLYR_ALLOW_WRITE=1 [-e TALLYR_ALLOW_DELETE=1]] -- <program>:
// 7, 9 or 11 arguments. `program` is the installed copy's path as text.
std::vector<std::string> registration_args(Access access, std::string_view program);

// mcp get tallyra
std::vector<std::string> lookup_args();

// "read-only", "can read, create and change records" or
// "can read, create, change and delete records".
std::string_view access_text(Access access);

// "installed (writes {}, deletes {})" with true or false.
std::string install_log_message(Access access);

}  // namespace tallyra::cli

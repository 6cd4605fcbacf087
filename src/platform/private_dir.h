// A folder that only the current user may use, for program data that falls back to a folder
// other users share (the temporary folder). There anyone may have made the folder first, or put a
// link in its place, to have our files written where they choose or our program copy replaced.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace tallyra::platform {

// Makes `dir` owner-only, creating missing parents the usual way first. A new folder is created
// for its owner alone (POSIX: mode 0700; Windows: a protected access list that grants the current
// user only). An existing `dir` is accepted only when it is a real folder (not a link or other
// reparse point) owned by the current user (Windows: the token's user or default owner) and, on
// POSIX, neither its group nor others may write to it; it is not changed. False otherwise.
bool make_private_dir(const std::filesystem::path& dir);

// A new folder with a name nobody could have guessed ("{prefix}" and random letters) in the
// temporary folder, created owner-only as above, for files of one task that others must neither
// read nor replace. Nothing, with the system's error in `error`, when it could not be made. The
// caller removes it.
std::optional<std::filesystem::path> make_private_temp_dir(std::string_view prefix,
                                                           std::error_code& error);

}  // namespace tallyra::platform

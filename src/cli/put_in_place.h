// The copy step of install: the running program put at the installed copy's place.
#pragma once

#include <filesystem>
#include <optional>

namespace tallyra::cli {

enum class PlaceOutcome {
  kAlreadyThere,  // the source is the destination itself (canonical paths equal): nothing copied
  kCopied,
  kFailed,  // no source path, or the copy or the replacement was refused
};

// Copies `source` to `destination`, replacing any file there. The destination's folder and its
// missing parents are created first (a failure there shows as a failed copy). The bytes go to a
// new file beside the destination, created exclusively, which then replaces the destination in
// one rename: a reader never sees a half-written program, and a planted link at the temporary
// name is never followed. On failure the temporary file is removed and the destination is left as
// it was. A running program's file cannot be replaced on Windows, so that fails there.
PlaceOutcome put_in_place(const std::optional<std::filesystem::path>& source,
                          const std::filesystem::path& destination);

}  // namespace tallyra::cli

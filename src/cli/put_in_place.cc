/*
 * Puts the running program at its installed place. It first checks whether both paths resolve to
 * the same file, then copies into a randomly named sibling and renames that over the destination
 * through platform::rename_replace.
 */
#include "cli/put_in_place.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace tallyra::cli {
namespace {

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const auto canonical_a = std::filesystem::canonical(a, error);
  // A path that cannot be resolved, such as a destination not yet there, counts as a different
  // file, so the copy goes ahead.
  if (error) return false;
  const auto canonical_b = std::filesystem::canonical(b, error);
  if (error) return false;
  return canonical_a == canonical_b;
}

// A fresh name beside `destination` that no other install run picks.
std::filesystem::path temporary_name(const std::filesystem::path& destination) {
  std::random_device random;
  // Two draws are combined into 64 bits and printed as sixteen hex digits after ".new-": 21
  // characters plus the terminator fit the 24-byte buffer.
  const std::uint64_t value = (std::uint64_t{random()} << 32) ^ random();
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".new-%016llx", static_cast<unsigned long long>(value));
  std::filesystem::path name = destination;
  name += suffix;
  return name;
}

}  // namespace

PlaceOutcome put_in_place(const std::optional<std::filesystem::path>& source,
                          const std::filesystem::path& destination) {
  if (source && same_file(*source, destination)) return PlaceOutcome::kAlreadyThere;
  platform::create_dirs(destination.parent_path());
  if (!source) return PlaceOutcome::kFailed;

  const std::filesystem::path temporary = temporary_name(destination);
  std::error_code error;
  // copy_options::none creates the new file exclusively: an existing file or link fails the copy
  // and is left alone.
  std::filesystem::copy_file(*source, temporary, std::filesystem::copy_options::none, error);
  // A file that already has that name was not made here, so it is not removed.
  if (error == std::errc::file_exists) return PlaceOutcome::kFailed;
  if (!error && platform::rename_replace(temporary, destination)) return PlaceOutcome::kCopied;
  // Removes a partly written or unrenamed temporary; reusing `error` discards any failure of the
  // removal itself.
  std::filesystem::remove(temporary, error);
  return PlaceOutcome::kFailed;
}

}  // namespace tallyra::cli

/*
 * Empties a dataset section one row at a time: it moves to the first row, deletes it, and reads
 * RecordCount again, until the count reaches 0 or a bound taken from the first count runs out.
 */
#include "records/delete_rows.h"

#include <cstdint>
#include <string>
#include <utility>

#include "tallyr/member_calls.h"

namespace tallyra {

Status delete_all_rows(platform::ComObject& section) {
  Result<std::int32_t> count = get_i32(section, "RecordCount");
  if (!count) return std::move(count).error();
  // With a first count of 3, rounds is 4: the loop allows one deletion more than the rows first
  // seen. The value is widened to 64 bits so that adding 1 to a count of INT32_MAX cannot
  // overflow.
  const std::int64_t rounds = static_cast<std::int64_t>(*count) + 1;
  // The loop ends on the re-read count, not on round. The round counter only guards against a
  // section that never shrinks.
  for (std::int64_t round = 0; *count > 0; ++round) {
    if (round >= rounds) {
      return ToolError::internal("The line items could not be deleted: cdsDocDetail still has " +
                                 std::to_string(*count) + " rows after " + std::to_string(rounds) +
                                 " deletions");
    }
    // First comes before each Delete, so every deletion falls on a row wherever the cursor was
    // left.
    if (Status first = call_method(section, "First"); !first) return first;
    if (Status removed = call_method(section, "Delete"); !removed) return removed;
    count = get_i32(section, "RecordCount");
    if (!count) return std::move(count).error();
  }
  return Ok{};
}

}  // namespace tallyra

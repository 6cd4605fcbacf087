/*
 * Decides from a database error's text whether a failed save collided with another save, by
 * searching for known phrases. It then turns a collision into the application's own refusal. A
 * duplicate key gives a message naming the document number or the master's code, an update
 * conflict or deadlock gives a general "save again", and any other error passes through unchanged.
 */
#include "sim/app/save_conflicts.h"

#include <string>

#include "sim/app/biz_checks.h"
#include "sim/app/put_value.h"

namespace tallyra::sim {
namespace {

bool says(const ToolError& error, std::string_view words) {
  // A plain, case-sensitive substring search.
  return error.text().find(words) != std::string::npos;
}

bool duplicate(const ToolError& error) {
  return says(error, "attempt to store duplicate value") ||
         says(error, "violation of PRIMARY or UNIQUE KEY constraint");
}

}  // namespace

bool collided(const ToolError& error) {
  return duplicate(error) || says(error, "update conflicts with concurrent update") ||
         says(error, "deadlock");
}

ToolError collision_refusal(BizRecord& record, const ToolError& error) {
  if (!collided(error)) return error;
  const Section& main = record.main();
  // Duplicates are told apart from other collisions because only they can name the value that
  // clashed, DOCNO or CODE, read from the record's main section.
  if (duplicate(error)) {
    if (record.type.family == BizFamily::kDocument) {
      return ToolError::input("Document number " + text_of(main.get("DOCNO")) +
                              " was taken by another user at the same time; save again.");
    }
    return ToolError::input(master_label(record.type) + " " + text_of(main.get("CODE")) +
                            " already exists.");
  }
  return ToolError::input("Another user saved at the same time; save again.");
}

}  // namespace tallyra::sim

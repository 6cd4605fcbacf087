/*
 * Builds the refusal messages that carry a name, by concatenation around the given text, which is
 * inserted without quoting.
 */
#include "guard/messages.h"

namespace tallyra::guard {

std::string keyword_message(std::string_view keyword) {
  return "Keyword " + std::string(keyword) + " is not allowed in read-only queries.";
}

std::string system_table_message(std::string_view table) {
  return "System table " + std::string(table) + " is not available.";
}

std::string credential_table_message(std::string_view table) {
  return "Table " + std::string(table) + " holds credentials and cannot be queried.";
}

// The name is expected in character_name's form, such as U+0001.
std::string character_message(std::string_view character_name) {
  return "Character " + std::string(character_name) +
         " is not allowed outside string literals, quoted names and comments.";
}

}  // namespace tallyra::guard

/*
 * Builds the contains-match LIKE literal used by the searches.
 */
#include "tools/sql_text.h"

#include "text/unicode.h"

namespace tallyra {

std::string like_pattern(std::string_view text) {
  return quote_sql("%" + text::to_upper(text) + "%");
}

}  // namespace tallyra

/*
 * Makes an SQL string literal: O'Brien becomes 'O''Brien'.
 */
#include "text/sql_quote.h"

namespace tallyra::text {

std::string quote_sql(std::string_view text) {
  std::string out;
  // Exact when no quote appears.
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

}  // namespace tallyra::text

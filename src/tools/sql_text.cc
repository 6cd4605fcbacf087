#include "tools/sql_text.h"

#include "text/unicode.h"

namespace tallyra {

std::string quote_sql(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string like_pattern(std::string_view text) {
  return quote_sql("%" + text::to_upper(text) + "%");
}

}  // namespace tallyra

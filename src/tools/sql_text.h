// The only ways a caller's text enters the SQL of the read tools.
#pragma once

#include <string>
#include <string_view>

#include "text/sql_quote.h"

namespace tallyra {

// Each single quote doubled and the whole enclosed in single quotes (shared with the record tools).
using text::quote_sql;

// The LIKE literal of the searches: the whole text upper-cased (full Unicode upper-casing; not
// trimmed), "%" before and after it, then quote_sql. % and _ in the text act as wildcards.
std::string like_pattern(std::string_view text);

}  // namespace tallyra

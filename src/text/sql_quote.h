// The one way a caller's text enters SQL as a literal.
#pragma once

#include <string>
#include <string_view>

namespace tallyra::text {

// Each single quote doubled and the whole enclosed in single quotes.
std::string quote_sql(std::string_view text);

}  // namespace tallyra::text

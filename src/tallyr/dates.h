// Date arguments of the tools and the local calendar they default to.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tallyra {

// `text` trimmed of white space: empty means no date (nothing); otherwise it must read as
// "%Y-%m-%d" (a year of one to four digits, a month and a day of one or two, a date that exists,
// nothing after it) and is written back as YYYY-MM-DD. Otherwise the Message
// "{name} must be a date in YYYY-MM-DD format".
Result<std::optional<std::string>> parse_optional_date(std::string_view text,
                                                       std::string_view name);

// A date a call cannot do without: as parse_optional_date, but blank text is refused with the same
// message as text that is no date.
Result<std::string> parse_required_date(std::string_view text, std::string_view name);

// The OLE automation day number (whole days from 1899-12-30, negative before it) of a date as
// parse_optional_date writes it (YYYY-MM-DD); nothing for text that is not such a date.
std::optional<double> ole_day_number(std::string_view date);

// Today's local date as YYYY-MM-DD, and the first day of this year (YYYY-01-01).
std::string today_text();
std::string first_of_year_text();

// Tests replace the local calendar: `today` gives a YYYY-MM-DD text. An empty function restores
// the real clock.
void set_today_for_tests(std::function<std::string()> today);

}  // namespace tallyra

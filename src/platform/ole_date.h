// OLE automation dates: a day number (a double) counted from 1899-12-30 00:00:00.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tallyra::platform {

// The moment of an OLE day number as text: "YYYY-MM-DD" at exactly midnight, else
// "YYYY-MM-DD hh:mm:ss". The moment is counted linearly from 1899-12-30 00:00:00 in both
// directions, so -1.25 is 1899-12-28 18:00:00, and shown to the second it falls in: a fraction of
// a second is dropped, never rounded up (2026-12-31 23:59:59.7 is 2026-12-31 23:59:59), while a day
// number within its own precision of a whole second shows that second. A day that is not a number
// counts as 0. Nothing when the moment lies outside the years 0 to 9999 (infinite days included).
std::optional<std::string> ole_date_text(double day);

// `ole_date_text` written into `text`, which has room for `kOleDateTextMax` characters: its length,
// or 0 for nothing. For callers that write many dates straight into a larger text.
constexpr std::size_t kOleDateTextMax = 19;
std::size_t write_ole_date_text(double day, char* text);

// The time of day of an OLE day number, the value of a time-of-day field, as "hh:mm:ss" by the
// same rules (0.5 is 12:00:00, 0 is 00:00:00); any whole days in it are not shown. Nothing where
// `ole_date_text` gives nothing.
std::optional<std::string> ole_time_text(double day);

}  // namespace tallyra::platform

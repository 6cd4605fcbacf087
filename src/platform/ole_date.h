// OLE automation dates: a day number (a double) counted from 1899-12-30 00:00:00.
#pragma once

#include <optional>
#include <string>

namespace tallyra::platform {

// The moment of an OLE day number as text: "YYYY-MM-DD" at exactly midnight, else
// "YYYY-MM-DD hh:mm:ss". The day is turned into whole seconds (halves away from zero) and counted
// linearly from 1899-12-30 00:00:00 in both directions, so -1.25 is 1899-12-28 18:00:00. A day
// that is not a number counts as 0. Nothing when the moment lies outside the years 0 to 9999
// (infinite days included).
std::optional<std::string> ole_date_text(double day);

}  // namespace tallyra::platform

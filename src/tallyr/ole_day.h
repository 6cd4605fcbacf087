// The application's dates: OLE automation day numbers, whole days since 1899-12-30.
#pragma once

#include <optional>
#include <string_view>

namespace tallyra {

// The OLE day number of a "%Y-%m-%d" text (blanks around it allowed; month and day of one or two
// digits); nothing when it is no existing date. 1899-12-30 is 0, 2024-01-15 is 45306.
std::optional<double> ole_day_of(std::string_view text);

}  // namespace tallyra

// Calendar days for building companies: `Day` arithmetic, civil dates and today's local date.
#pragma once

#include <string>

#include "sim/db/params.h"

namespace tallyra::sim {

Day make_day(int year, unsigned month, unsigned day);
Day add_days(Day day, int count);
int days_between(Day from, Day to);  // to - from
int year_of(Day day);
unsigned month_of(Day day);
unsigned day_of_month(Day day);
bool is_weekday(Day day);  // Monday to Friday
Day last_day_of_month(Day day);
// "YYYY-MM-DD".
std::string day_text(Day day);
// Today by the local clock.
Day local_today();

inline bool operator<(Day a, Day b) { return a.days < b.days; }
inline bool operator<=(Day a, Day b) { return a.days <= b.days; }
inline bool operator==(Day a, Day b) { return a.days == b.days; }

}  // namespace tallyra::sim

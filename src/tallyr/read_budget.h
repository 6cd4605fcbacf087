// How long one SELECT may spend reading rows. A statement over a large join can otherwise hold the
// one COM worker, and with it every other data tool, for as long as its rows keep coming.
#pragma once

#include <chrono>
#include <string>

namespace tallyra {

inline constexpr std::chrono::milliseconds kDefaultReadBudget = std::chrono::seconds(30);

// The budget in force: kDefaultReadBudget unless set.
std::chrono::milliseconds read_budget();
// Sets the budget for the whole process (tests, and the TALLYR_READ_TIME_LIMIT_MS setting).
void set_read_budget(std::chrono::milliseconds budget);

// The note added to a result whose reading the budget cut short, naming the budget in seconds:
// "Reading rows stopped at the time limit of 30 seconds; more rows may exist. Narrow the query to
// see them."
std::string read_budget_note(std::chrono::milliseconds budget);

}  // namespace tallyra

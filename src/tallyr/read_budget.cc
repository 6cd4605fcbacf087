/*
 * Keeps the process-wide read budget in an atomic count of milliseconds and writes the note that
 * names that budget in seconds.
 */
#include "tallyr/read_budget.h"

#include <atomic>
#include <cstdint>

namespace tallyra {
namespace {

std::atomic<std::int64_t> budget_ms{kDefaultReadBudget.count()};

// Whole seconds as they are, parts of a second with up to three decimals: "30", "0.25".
std::string seconds_text(std::chrono::milliseconds budget) {
  // A negative budget is written as 0.
  const std::int64_t ms = budget.count() < 0 ? 0 : budget.count();
  std::string text = std::to_string(ms / 1000);
  if (std::int64_t part = ms % 1000; part != 0) {
    // Adding 1000 keeps leading zeros: 250 ms gives "1250", then "250", then "25" once trailing
    // zeros are dropped, so the text is "0.25".
    std::string digits = std::to_string(1000 + part).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

}  // namespace

std::chrono::milliseconds read_budget() {
  return std::chrono::milliseconds(budget_ms.load(std::memory_order_relaxed));
}

void set_read_budget(std::chrono::milliseconds budget) {
  budget_ms.store(budget.count(), std::memory_order_relaxed);
}

std::string read_budget_note(std::chrono::milliseconds budget) {
  const std::string seconds = seconds_text(budget);
  return "Reading rows stopped at the time limit of " + seconds +
         (seconds == "1" ? " second" : " seconds") +
         "; more rows may exist. Narrow the query to see them.";
}

}  // namespace tallyra

// A year (or more) of ordinary trading, day by day: opening balances, sales invoices, customer
// payments by each customer's habit, restocking purchases and their payments, monthly expenses,
// depreciation, interest and the sales and service tax returns. Deterministic for a given seed
// and plan.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "sim/db/books.h"

namespace tallyra::sim {

struct TradingPlan {
  Day start;  // opening balances are dated on this day
  Day end;    // the last day with documents (today)
  double invoices_per_weekday = 1.5;
  // When above zero, the number of invoices follows this many ledger lines instead, and trading
  // stops as soon as GL_TRANS holds them.
  std::int64_t target_ledger_lines = 0;
  std::uint32_t seed = 1;
};

class Trading {
 public:
  Trading(Books& books, TradingPlan plan);

  // Runs every day from plan.start to plan.end: `script(day)` first, then the routine.
  void run(const std::function<void(Day)>& script);

  // A sales invoice paid by the customer's habit (unless `paid` is false: then it stays open).
  Written sell(const std::string& code, Day day, const std::vector<ItemLine>& lines, bool paid);
  // Random lines of active stock items at their selling price.
  std::vector<ItemLine> random_lines(int min_lines, int max_lines);
  // Pays the open document off in full on `day`, in the party's one payment of that day.
  void settle_on(std::int64_t dockey, Day day);

  Books& books() { return books_; }
  int random(int low, int high);  // uniform in [low, high]

 private:
  bool stopped() const;
  void opening_balances(Day day);
  void routine(Day day);
  void sales(Day day);
  void settlements(Day day);
  void purchases(Day day);
  void expenses(Day day);
  double invoices_today(Day day);

  Books& books_;
  const CompanyMasters& masters_;
  TradingPlan plan_;
  std::mt19937 rng_;
  std::map<std::int32_t, std::vector<std::int64_t>> settlements_;  // day -> documents
  std::map<std::string, std::int64_t> sold_since_order_;
  Cents tax_return_ = 0;
  double carry_ = 0;
  std::int64_t invoices_ = 0;
  std::int64_t lines_at_first_invoice_ = -1;
};

}  // namespace tallyra::sim

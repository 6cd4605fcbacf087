/*
 * Simulates a company's trading day by day, posting every document through `Books` and drawing all
 * randomness from one seeded generator, so a plan replays identically. `run` posts opening
 * balances on the first day and calls the caller's script. It then runs the routine of due
 * settlements, calendar expenses, weekly restocking and weekday sales, and stops early once the
 * ledger-line target is met or the books fail. Quantities sold drive the next restock. Payments
 * wait in `settlements_` by day and post as one payment per party.
 */
#include "sim/db/trading.h"

#include <algorithm>
#include <cmath>

#include "sim/db/calendar.h"

namespace tallyra::sim {
namespace {

// Payment accounts. `kBank` is also the method used when a party is not found in the masters.
constexpr const char* kBank = "310-001";
constexpr const char* kCash = "310-000";
constexpr const char* kSecondBank = "310-002";
constexpr Cents kRm = 100;  // one ringgit in sen

}  // namespace

Trading::Trading(Books& books, TradingPlan plan)
    : books_(books), masters_(books.masters()), plan_(plan), rng_(plan.seed) {}

int Trading::random(int low, int high) {
  if (high <= low) return low;
  // The result is the 32-bit draw taken modulo the range, so random(20, 150) maps onto 131 values.
  // An empty or reversed range returns `low` without drawing and leaves the generator where it
  // was.
  return low + static_cast<int>(rng_() % static_cast<std::uint32_t>(high - low + 1));
}

bool Trading::stopped() const {
  // Without a target, trading never stops early.
  return plan_.target_ledger_lines > 0 && books_.ledger_lines() >= plan_.target_ledger_lines;
}

void Trading::run(const std::function<void(Day)>& script) {
  for (Day day = plan_.start; day <= plan_.end && !books_.failed(); day = add_days(day, 1)) {
    // Opening balances come before the script, and the script still runs on the day the target is
    // reached, since the check follows it.
    if (day == plan_.start) opening_balances(day);
    if (script) script(day);
    if (stopped()) break;
    routine(day);
  }
}

void Trading::opening_balances(Day day) {
  Cents stock_value = 0;
  for (const ItemDef& item : masters_.items) stock_value += item.opening_qty * item.cost;
  std::vector<JournalLine> lines = {{"200-000", "Opening balance", 45000 * kRm, 0},
                                    {"200-005", "Opening balance", 0, 9000 * kRm},
                                    {"201-000", "Opening balance", 120000 * kRm, 0},
                                    {"201-005", "Opening balance", 0, 24000 * kRm},
                                    {"210-000", "Opening balance", 20000 * kRm, 0},
                                    {"220-000", "Opening balance", 8400 * kRm, 0},
                                    {"310-000", "Opening balance", 2500 * kRm, 0},
                                    {"310-001", "Opening balance", 85000 * kRm, 0},
                                    {"310-002", "Opening balance", 30000 * kRm, 0},
                                    {"330-000", "Opening balance", stock_value, 0},
                                    {"450-000", "Opening balance", 0, 60000 * kRm},
                                    {"460-000", "Opening balance", 0, 4500 * kRm},
                                    {"430-000", "Opening balance", 0, 15000 * kRm},
                                    {"100-000", "Opening balance", 0, 200000 * kRm},
                                    {"160-000", "Opening balance", 0, 10000 * kRm}};
  // The retained profit of earlier years balances the opening position.
  Cents difference = 0;
  // Without stock, the fixed lines debit 310,900 RM and credit 322,500 RM, so `difference` is the
  // stock value minus 11,600 RM. With 50,000 RM of stock, 150-000 is credited 38,400 RM; with
  // 5,000 RM it is debited 6,600 RM.
  for (const JournalLine& line : lines) difference += line.dr - line.cr;
  lines.push_back({"150-000", "Opening balance", difference < 0 ? -difference : 0,
                   difference > 0 ? difference : 0});
  books_.journal(day, lines, "Opening balances");
}

void Trading::routine(Day day) {
  // Queued payments post before the day's new documents, and the target is rechecked between steps
  // so trading halts mid-day once it is reached.
  settlements(day);
  if (stopped()) return;
  expenses(day);
  if (stopped()) return;
  purchases(day);
  if (stopped()) return;
  sales(day);
}

std::vector<ItemLine> Trading::random_lines(int min_lines, int max_lines) {
  std::vector<const ItemDef*> stock;
  const ItemDef* service = nullptr;
  for (const ItemDef& item : masters_.items) {
    // Only active items count. Stock-controlled ones can fill lines, and the last non-stock item
    // seen becomes the one service.
    if (!item.active) continue;
    if (item.stock_control) {
      stock.push_back(&item);
    } else {
      service = &item;
    }
  }
  std::vector<ItemLine> lines;
  const int count = std::min<int>(random(min_lines, max_lines), static_cast<int>(stock.size()));
  for (int i = 0; i < count; ++i) {
    // A random item not yet on the invoice.
    const auto pick = static_cast<std::size_t>(random(i, static_cast<int>(stock.size()) - 1));
    std::swap(stock[static_cast<std::size_t>(i)], stock[pick]);
    const ItemDef& item = *stock[static_cast<std::size_t>(i)];
    // A shop never sells its last unit: restocking is weekly, so a busy week could otherwise
    // sell an item below zero on some calendar days and not on others.
    const std::int64_t wanted = random(20, 150);
    // With 30 in stock and 120 wanted, 29 are sold. An item with 1 or fewer left is skipped.
    const std::int64_t sellable = std::min<std::int64_t>(wanted, books_.stock(item.code) - 1);
    if (sellable > 0) lines.push_back({item.code, sellable, item.price, "", 0, 0});
  }
  // The draw happens only when a service exists. A service line is added one time in six, or
  // whenever no stock line survived. The result is empty only when there is no service and no
  // stock line.
  const bool with_service = service != nullptr && random(1, 6) == 1;
  if (service != nullptr && (with_service || lines.empty()))
    lines.push_back({service->code, 1, service->price, "", 0, 0});
  return lines;
}

Written Trading::sell(const std::string& code, Day day, const std::vector<ItemLine>& lines,
                      bool paid) {
  Written written = books_.sales_invoice(code, day, lines, "Sales");
  // Sold quantities feed the supplier's next restock level.
  for (const ItemLine& line : lines) sold_since_order_[line.item] += line.qty;
  const PartyDef* party = masters_.customer(code);
  const OpenItem* item = books_.open_item(written.dockey);
  if (paid && party != nullptr && item != nullptr) {
    // Payment falls on the due date plus the customer's delay plus 0–2 days, never before the
    // invoice. A date past the plan's end leaves the invoice open.
    Day pay = add_days(item->due, party->pay_delay + random(0, 2));
    if (pay < day) pay = day;
    settle_on(written.dockey, pay);
  }
  return written;
}

void Trading::settle_on(std::int64_t dockey, Day day) {
  // `run` never reaches days past `plan_.end`, so they are not queued.
  if (day <= plan_.end) settlements_[day.days].push_back(dockey);
}

void Trading::settlements(Day day) {
  auto due = settlements_.find(day.days);
  if (due == settlements_.end()) return;
  // One payment per party and day, knocking off everything settled that day.
  std::map<std::string, std::vector<KnockOff>> by_party;
  std::map<std::string, bool> is_customer;
  for (std::int64_t dockey : due->second) {
    const OpenItem* item = books_.open_item(dockey);
    // Missing or fully paid documents are skipped, and each knock-off takes the whole amount
    // outstanding now.
    if (item == nullptr || item->outstanding() <= 0) continue;
    by_party[item->code].push_back({dockey, item->outstanding()});
    // A table name starting "AR_" marks a customer; any other table marks a supplier.
    is_customer[item->code] = item->table.rfind("AR_", 0) == 0;
  }
  settlements_.erase(due);
  for (const auto& [code, knock_offs] : by_party) {
    Cents amount = 0;
    // Two invoices of 300 and 450 RM to one customer give a single 750 RM receipt knocking off
    // both.
    for (const KnockOff& knock_off : knock_offs) amount += knock_off.amount;
    if (is_customer[code]) {
      const PartyDef* party = masters_.customer(code);
      books_.customer_payment(code, day, party ? party->payment_method : kBank, amount, knock_offs,
                              "Payment received");
    } else {
      const PartyDef* party = masters_.supplier(code);
      books_.supplier_payment(code, day, party ? party->payment_method : kBank, amount, knock_offs,
                              "Payment made");
    }
  }
}

double Trading::invoices_today(Day day) {
  if (plan_.target_ledger_lines <= 0) return plan_.invoices_per_weekday;
  int weekdays_left = 0;
  // Counts weekdays from today through the end, inclusive.
  for (Day d = day; d <= plan_.end; d = add_days(d, 1)) weekdays_left += is_weekday(d) ? 1 : 0;
  const std::int64_t lines = books_.ledger_lines();
  if (lines_at_first_invoice_ < 0) lines_at_first_invoice_ = lines;
  // Ledger lines per invoice, payments and restocking included; a guess until enough are in.
  const double per_invoice =
      invoices_ < 200
          ? 6.0
          : static_cast<double>(lines - lines_at_first_invoice_) / static_cast<double>(invoices_);
  const double remaining = static_cast<double>(plan_.target_ledger_lines - lines);
  return std::max(0.0, remaining / (std::max(weekdays_left, 1) * std::max(per_invoice, 1.0)));
}

void Trading::sales(Day day) {
  if (!is_weekday(day)) return;
  std::vector<const PartyDef*> buyers;
  int total_weight = 0;
  for (const PartyDef& party : masters_.customers) {
    // A non-negative `trading_days` limits buying to that many days from the start; a negative
    // value means always.
    if (party.trading_days >= 0 && days_between(plan_.start, day) >= party.trading_days) continue;
    buyers.push_back(&party);
    total_weight += party.weight;
  }
  if (buyers.empty()) return;
  carry_ += invoices_today(day);
  // The dither in [0, 0.999] turns the fractional carry into whole invoices. With a carry of 1.5
  // and a dither of 0.7, 2 invoices are written and -0.5 carries forward.
  const auto dither = static_cast<double>(rng_() % 1000) / 1000.0;
  const auto count = static_cast<int>(std::floor(carry_ + dither));
  carry_ -= count;
  for (int i = 0; i < count && !stopped(); ++i) {
    // Weights are subtracted until the pick is used up: with weights 3 and 1, a pick of 4 selects
    // the second customer. `buyers.back()` is only the default.
    int pick = random(1, total_weight);
    const PartyDef* buyer = buyers.back();
    for (const PartyDef* party : buyers) {
      pick -= party->weight;
      if (pick <= 0) {
        buyer = party;
        break;
      }
    }
    sell(buyer->code, day, random_lines(1, 5), true);
    ++invoices_;
  }
}

void Trading::purchases(Day day) {
  const int day_index = days_between(plan_.start, day);
  int supplier_index = 0;
  for (const PartyDef& supplier : masters_.suppliers) {
    // Each supplier restocks once a week, on a day of its own.
    if (day_index % 7 != (2 + 3 * supplier_index++) % 7) continue;
    std::vector<ItemLine> lines;
    for (const ItemDef& item : masters_.items) {
      if (item.supplier != supplier.code || !item.stock_control || !item.active) continue;
      // Up to the opening level, or twice the last week's sales when trade outgrew it.
      const std::int64_t level = std::max(item.opening_qty, 2 * sold_since_order_[item.code]);
      const std::int64_t qty = level - books_.stock(item.code);
      if (qty > 0) lines.push_back({item.code, qty, item.cost, "", 0, 0});
      // The count restarts on each order day, even when nothing was bought.
      sold_since_order_[item.code] = 0;
    }
    if (lines.empty()) continue;
    Written written = books_.purchase_invoice(supplier.code, day, lines, "Purchase of stock");
    if (const OpenItem* item = books_.open_item(written.dockey))
      settle_on(written.dockey, item->due);
  }
}

void Trading::expenses(Day day) {
  const unsigned dom = day_of_month(day);
  const unsigned month = month_of(day);
  auto pv = [&](const std::string& method, const std::string& payee, std::vector<AccountLine> lines,
                const std::string& description) {
    books_.payment_voucher(day, method, payee, lines, description);
  };
  if (dom == 1) {
    pv(kBank, "Bukit Raja Properties Sdn. Bhd.",
       {{"802-000", "Rental of warehouse", 3200 * kRm, ""}}, "Monthly rental");
    // On the first of odd months, the negated 420-000 balance is kept as the tax paid on the 28th
    // of the same month.
    if (month % 2 == 1) tax_return_ = -books_.balance("420-000");
  }
  if (dom == 3) {
    pv(kCash, "Petrol and servicing", {{"807-000", "Petrol and tolls", random(250, 600) * kRm, ""}},
       "Motor vehicle upkeep");
  }
  if (dom == 5) {
    Written written = books_.supplier_invoice(
        "400-P0001", day, {{"610-000", "Haulage of stock", random(800, 1500) * kRm, ""}},
        "Monthly haulage");
    if (const OpenItem* item = books_.open_item(written.dockey))
      settle_on(written.dockey, item->due);
  }
  if (dom == 7) {
    pv(kBank, "Maybank Hire Purchase", {{"450-000", "Hire purchase instalment", 1650 * kRm, ""}},
       "Hire purchase instalment");
  }
  if (dom == 10) {
    pv(kBank, "Utility bills",
       {{"803-000", "Electricity and water", random(700, 1100) * kRm + random(0, 99), ""},
        {"804-000", "Telephone and internet", 288 * kRm, ""}},
       "Utilities");
  }
  if (dom == 15) {
    pv(kBank, "Lembaga Hasil Dalam Negeri", {{"950-000", "Tax instalment", 500 * kRm, ""}},
       "Income tax instalment");
  }
  if (dom == 20) {
    Written written = books_.supplier_invoice(
        "400-G0001", day, {{"808-000", "Cartons and tape", random(300, 600) * kRm, ""}},
        "Packaging materials");
    if (const OpenItem* item = books_.open_item(written.dockey))
      settle_on(written.dockey, item->due);
  }
  if (dom == 25) {
    pv(kBank, "Staff payroll",
       {{"800-000", "Salaries", 9800 * kRm, ""}, {"801-000", "EPF and SOCSO", 1274 * kRm, ""}},
       "Monthly payroll");
  }
  // The tax is paid only when the kept amount is positive, and it is then cleared.
  if (dom == 28 && month % 2 == 1 && tax_return_ > 0) {
    pv(kBank, "Royal Malaysian Customs Department",
       {{"420-000", "Sales and service tax return", tax_return_, ""}}, "SST payment");
    tax_return_ = 0;
  }
  if (day == last_day_of_month(day)) {
    // Takings above a float go to the bank, and so does what the second account collects.
    const Cents cash = (books_.balance(kCash) - 2000 * kRm) / (100 * kRm) * (100 * kRm);
    if (cash > 0) {
      books_.journal(day, {{kBank, "Cash deposited", cash, 0}, {kCash, "Cash deposited", 0, cash}},
                     "Cash deposited to bank");
    }
    // Likewise, the second account keeps 20,000 RM and the rest moves in whole ringgit.
    const Cents transfer = (books_.balance(kSecondBank) - 20000 * kRm) / kRm * kRm;
    if (transfer > 0) {
      books_.journal(day,
                     {{kBank, "Transfer from Public Bank", transfer, 0},
                      {kSecondBank, "Transfer to Maybank", 0, transfer}},
                     "Transfer between bank accounts");
    }
    pv(kBank, "Maybank", {{"806-000", "Bank charges", 15 * kRm, ""}}, "Bank charges");
    // Interest is 4,250 to 5,050 sen.
    books_.receipt(day, kBank, "Maybank",
                   {{"700-000", "Interest on current account", 4250 + random(0, 800), ""}},
                   "Interest received");
    // Posted every third month; the 4,125 RM debit equals the two credits of 1,125 and 3,000 RM.
    if (month % 3 == 0) {
      books_.journal(day,
                     {{"805-000", "Depreciation for the quarter", 4125 * kRm, 0},
                      {"200-005", "Office equipment", 0, 1125 * kRm},
                      {"201-005", "Motor vehicles", 0, 3000 * kRm}},
                     "Quarterly depreciation");
    }
  }
}

}  // namespace tallyra::sim

#include "sim/db/demo_later_entries.h"

#include <set>
#include <vector>

#include "sim/db/calendar.h"

namespace tallyra::sim {
namespace {

constexpr Cents kRm = 100;
constexpr const char* kCash = "310-000";
constexpr const char* kBank = "310-001";
constexpr const char* kRetainedEarnings = "150-000";

// The account types whose balances make up the profit or loss of a year.
const std::set<std::string>& profit_and_loss_types() {
  static const std::set<std::string> types = {"SL", "SA", "OI", "CO", "EP", "EO", "TX"};
  return types;
}

class LaterEntries {
 public:
  LaterEntries(Books& books, Day start, Day today) : books_(books), start_(start), today_(today) {}

  void write() {
    books_.write_later_parties(start_);
    kenanga();
    westbay();
    harbourfront();
    straits();
    cancelled_journal();
    counter_takings();
    closing_entry();
  }

 private:
  Day ago(int days) const { return add_days(today_, -days); }

  Written invoice(const std::string& code, int days_ago, Cents amount,
                  const std::string& description) {
    return books_.customer_invoice(code, ago(days_ago), {{"500-000", description, amount, ""}},
                                   description);
  }
  Written receive(const std::string& code, int days_ago, Cents amount, const Written& invoice,
                  Cents applied, const std::string& description) {
    std::vector<KnockOff> knock_offs;
    if (applied > 0) knock_offs.push_back({invoice.dockey, applied});
    return books_.customer_payment(code, ago(days_ago), kBank, amount, knock_offs, description);
  }

  // A customer in ringgit: a bulk order paid off in three parts over three quarters; a second
  // invoice part-paid, then a payment cancelled (it bounced), a credit note cancelled (the goods
  // were not returned after all), and a payment larger than what it pays off.
  void kenanga() {
    const std::string code = "300-K0001";
    const Written bulk = invoice(code, 300, 18600 * kRm, "Bulk order of groceries");
    receive(code, 280, 6000 * kRm, bulk, 6000 * kRm, "First part payment");
    receive(code, 200, 5000 * kRm, bulk, 5000 * kRm, "Second part payment");
    receive(code, 45, 7600 * kRm, bulk, 7600 * kRm, "Final payment");

    const Written festive = invoice(code, 190, 9450 * kRm, "Festive stock");
    receive(code, 130, 4000 * kRm, festive, 4000 * kRm, "Part payment");
    const Written bounced = receive(code, 100, 3000 * kRm, festive, 3000 * kRm, "Cheque payment");
    books_.cancel("AR_PM", bounced);
    const Written credit = books_.customer_credit_note(
        code, ago(90), {{"510-000", "Return of festive stock", 700 * kRm, ""}},
        "Goods to be returned", {{festive.dockey, 700 * kRm}});
    books_.cancel("AR_CN", credit);
    receive(code, 25, 2500 * kRm, festive, 1450 * kRm, "Payment, partly on account");
  }

  // A customer abroad billed in US dollars: one invoice paid off in two parts two quarters
  // apart, another still part-paid.
  void westbay() {
    const std::string code = "300-W0001";
    const Written first = invoice(code, 240, 1250000, "Export of cocoa malt drink");
    receive(code, 200, 500000, first, 500000, "Remittance");
    receive(code, 20, 750000, first, 750000, "Remittance");
    const Written second = invoice(code, 110, 824050, "Export of fragrant rice");
    receive(code, 60, 300000, second, 300000, "Remittance, in part");
  }

  // A customer abroad billed in Singapore dollars: an invoice long overdue, another part-paid.
  void harbourfront() {
    const std::string code = "300-H0001";
    invoice(code, 150, 438000, "Export of cooking oil");
    const Written second = invoice(code, 70, 291560, "Export of laundry detergent");
    receive(code, 35, 100000, second, 100000, "Telegraphic transfer");
  }

  // A supplier billed in Singapore dollars: one invoice paid off in two parts, one part-paid.
  void straits() {
    const std::string code = "400-S0001";
    const Written first = books_.supplier_invoice(
        code, ago(210), {{"600-000", "Imported cocoa powder", 1530000, ""}}, "Cocoa powder");
    books_.supplier_payment(code, ago(180), kBank, 700000, {{first.dockey, 700000}},
                            "Part payment");
    books_.supplier_payment(code, ago(50), kBank, 830000, {{first.dockey, 830000}},
                            "Final payment");
    const Written second = books_.supplier_invoice(
        code, ago(95), {{"600-000", "Imported palm sugar", 678040, ""}}, "Palm sugar");
    books_.supplier_payment(code, ago(40), kBank, 250000, {{second.dockey, 250000}},
                            "Part payment");
  }

  void cancelled_journal() {
    const Written journal =
        books_.journal(ago(80),
                       {{"807-000", "Toll charges booked as bank charges", 120 * kRm, 0},
                        {"806-000", "Toll charges booked as bank charges", 0, 120 * kRm}},
                       "Reclassification, entered twice");
    books_.cancel("GL_JE", journal);
  }

  // The profit or loss of last year closed into retained earnings on its last day.
  void closing_entry() {
    const Day year_end = make_day(year_of(today_) - 1, 12, 31);
    if (year_end.days < start_.days) return;
    std::vector<JournalLine> lines;
    Cents profit = 0;
    for (const AccountDef& account : books_.masters().accounts) {
      if (account.parent.empty() || !profit_and_loss_types().count(account.type)) continue;
      const Cents balance = books_.balance_on(account.code, year_end);
      if (balance == 0) continue;
      const std::string& code = account.code;
      lines.push_back(
          {code, "Year-end closing", balance < 0 ? -balance : 0, balance > 0 ? balance : 0});
      profit -= balance;
    }
    if (lines.empty()) return;
    lines.push_back({kRetainedEarnings, "Profit for the year", profit < 0 ? -profit : 0,
                     profit > 0 ? profit : 0});
    books_.journal(year_end, lines, "Year-end closing");
  }

  // Counter takings banked as cash every trading day, and small sundries paid from the till:
  // the cash account's ledger runs to many hundreds of lines.
  void counter_takings() {
    std::uint32_t seed = 7;
    auto next = [&seed](int low, int high) {
      seed = seed * 1103515245u + 12345u;
      return low + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(high - low + 1));
    };
    for (Day day = add_days(start_, 1); day < today_; day = add_days(day, 1)) {
      if (!is_weekday(day)) continue;
      books_.receipt(day, kCash, "Counter sales",
                     {{"500-000", "Counter sales of groceries", next(8000, 30000), ""}},
                     "Counter takings");
      books_.payment_voucher(day, kCash, "Petty cash",
                             {{"808-000", "Sundries", next(500, 4500), ""}}, "Petty cash");
    }
  }

  Books& books_;
  Day start_;
  Day today_;
};

}  // namespace

void write_later_entries(Books& books, Day start, Day today) {
  LaterEntries(books, start, today).write();
}

}  // namespace tallyra::sim

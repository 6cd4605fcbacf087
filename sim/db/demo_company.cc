// The demo company: created and filled on first use, then left alone.
#include <variant>

#include "sim/db/books.h"
#include "sim/db/calendar.h"
#include "sim/db/company_file.h"
#include "sim/db/database.h"
#include "sim/db/demo_later_entries.h"
#include "sim/db/trading.h"

namespace tallyra::sim {
namespace {

// Cents per ringgit: 640 * kRm is RM 640.00, held as 64000.
constexpr Cents kRm = 100;
// A fixed seed handed to Trading in fill_demo, not a clock value, so each build starts its random
// lines from the same number.
constexpr std::uint32_t kDemoSeed = 20240601;

// Copies lines and links line i to detail key i of the earlier document `from`, tagged with
// `type`. Lines past the number of its detail keys keep their own link fields. A default Written
// has no keys, so it links nothing.
std::vector<ItemLine> lines_of(const Written& from, const std::string& type,
                               const std::vector<ItemLine>& lines) {
  std::vector<ItemLine> copied = lines;
  for (std::size_t i = 0; i < copied.size() && i < from.dtlkeys.size(); ++i) {
    copied[i].from_type = type;
    copied[i].from_dockey = from.dockey;
    copied[i].from_dtlkey = from.dtlkeys[i];
  }
  return copied;
}

// The documents that ordinary trading does not make: invoices overdue in every aging bucket, a
// partly paid one, supplier invoices held back, credit and debit notes, a cancelled invoice, a
// quotation that became an order, a delivery and an invoice, open orders, a supplier's credit and
// debit notes, a dividend and an extraordinary loss.
class DemoScript {
 public:
  DemoScript(Trading& trading, Day start, Day today)
      : trading_(trading), books_(trading.books()), start_(start), today_(today) {}

  // Called with a day. Each event fires where the day's distance forward from start_, or back from
  // today_, equals its number. This keeps the aging events a fixed number of days before today,
  // whatever the start.
  void operator()(Day day) {
    const int from_start = days_between(start_, day);
    const int to_today = days_between(day, today_);
    if (from_start == 45 || from_start == 135 || from_start == 225) display_service(day);
    if (from_start == 50) supplier_return(day);
    if (from_start == 60) returned_goods(day);
    if (from_start == 80) freight_charges(day);
    if (from_start == 100) late_payment_charge(day);
    if (from_start == 150) cancelled_invoice(day);
    if (from_start == 170) flood(day);
    if (from_start == 200) dividend(day);
    if (from_start == 210) returned_goods_aneka(day);
    if (to_today == 150) overdue("300-O0001", day);
    if (to_today == 105) overdue("300-C0001", day);
    // Kept for part_payment, which runs 35 days later at to_today 40.
    if (to_today == 75) partly_paid_invoice_ = overdue("300-D0001", day);
    if (to_today == 40) {
      overdue("300-A0001", day);
      part_payment(day);
    }
    // The quotation, order, delivery and invoice chain relies on these days coming in this order.
    // Each step links its lines to the document written two, three or one days before it.
    if (to_today == 20)
      quotation_ = books_.sales_document("SL_QT", "300-T0001", day, chain_lines(),
                                         "Quotation for year-end stock");
    if (to_today == 18) {
      order_ = books_.sales_document("SL_SO", "300-T0001", day,
                                     lines_of(quotation_, "QT", chain_lines()), "Year-end stock");
    }
    if (to_today == 15) {
      delivery_ = books_.sales_document("SL_DO", "300-T0001", day,
                                        lines_of(order_, "SO", chain_lines()), "Year-end stock");
    }
    if (to_today == 14)
      trading_.sell("300-T0001", day, lines_of(delivery_, "DO", chain_lines()), true);
    if (to_today == 10) {
      books_.sales_document("SL_QT", "300-O0001", day, {{"COCOA-1KG", 24, 2250, "", 0, 0}},
                            "Quotation");
    }
    if (to_today == 130)
      disputed_supplier_invoice("400-P0001", "610-000", "Haulage, disputed", day);
    if (to_today == 50)
      disputed_supplier_invoice("400-G0001", "808-000", "Cartons, short delivered", day);
    if (to_today == 5) overdue("300-B0001", day);
    if (to_today == 4) {
      books_.purchase_document(
          "PH_PO", "400-E0001", day,
          {{"TISSUE-10", 200, 840, "", 0, 0}, {"COCOA-1KG", 100, 1750, "", 0, 0}},
          "Stock for the festive season");
    }
    if (to_today == 3) {
      books_.sales_document("SL_SO", "300-C0001", day,
                            {{"RICE-5KG", 120, 2290, "", 0, 0}, {"OIL-2KG", 80, 1150, "", 0, 0}},
                            "Festive season order");
    }
  }

 private:
  static std::vector<ItemLine> chain_lines() {
    return {{"DET-3KG", 60, 2190, "", 0, 0}, {"SOAP-6", 100, 890, "", 0, 0}};
  }

  // An invoice that stays unpaid: its due date sets its aging bucket.
  Written overdue(const std::string& code, Day day) {
    return trading_.sell(code, day, trading_.random_lines(2, 3), false);
  }

  // A supplier's invoice held back over a dispute: it stays unpaid past its due date.
  void disputed_supplier_invoice(const std::string& code, const std::string& account,
                                 const std::string& description, Day day) {
    books_.supplier_invoice(code, day, {{account, description, 640 * kRm, ""}}, description);
  }

  void part_payment(Day day) {
    const OpenItem* item = books_.open_item(partly_paid_invoice_.dockey);
    // Nothing is paid when open_item finds no item for the kept key.
    if (item == nullptr) return;
    // Pays about two fifths, rounded down to whole ringgit. An outstanding 1234567 gives 2469134 /
    // 5 = 493826, then / 100 * 100 = 493800.
    const Cents part = item->outstanding() * 2 / 5 / kRm * kRm;
    books_.customer_payment(item->code, day, "310-002", part, {{item->dockey, part}},
                            "Part payment");
  }

  void display_service(Day day) {
    Written written = books_.customer_invoice(
        "300-C0001", day, {{"501-000", "Shelf display service", 800 * kRm, "SV 8%"}},
        "Merchandising service");
    // settle_on is given a date eight days past the invoice's due date. If open_item finds
    // nothing, the invoice is left as written.
    if (const OpenItem* item = books_.open_item(written.dockey)) {
      trading_.settle_on(written.dockey, add_days(item->due, 8));
    }
  }

  // Goods returned on delivery: the credit note pays off part of the invoice and the customer
  // pays the rest by habit.
  void credit_for_return(const std::string& code, Day day, const std::string& description) {
    const std::vector<ItemLine> lines = {{"DET-3KG", 40, 2190, "", 0, 0},
                                         {"TISSUE-10", 50, 1190, "", 0, 0}};
    // The invoice holds 40 bags of detergent and 50 tissue packs; the credit note covers ten of
    // the bags.
    Written invoice = trading_.sell(code, day, lines, true);
    const Cents amount = 10 * 2190;
    // Ten bags at 2190 cents make 21900. Adding a tenth for TAX 10% gives 24090, the sum knocked
    // off the invoice.
    const Cents total = amount + amount / 10;
    books_.customer_credit_note(code, day,
                                {{"510-000", "Return of Laundry Detergent 3kg", amount, "TAX 10%"}},
                                description, {{invoice.dockey, total}});
  }

  void returned_goods(Day day) { credit_for_return("300-T0001", day, "Goods returned, damaged"); }
  void returned_goods_aneka(Day day) { credit_for_return("300-A0001", day, "Goods returned"); }

  void late_payment_charge(Day day) {
    Written written = books_.customer_debit_note("300-P0001", day,
                                                 {{"701-000", "Late payment charge", 35 * kRm, ""}},
                                                 "Late payment charge");
    // settle_on gets a date ten days after the debit note.
    trading_.settle_on(written.dockey, add_days(day, 10));
  }

  void cancelled_invoice(Day day) {
    books_.sales_invoice("300-B0001", day, trading_.random_lines(2, 2), "Sales", true,
                         "Cancelled: keyed twice by mistake.");
  }

  void supplier_return(Day day) {
    const auto open = books_.open_items("400-K0001");
    // If the supplier has no open invoice by this day, no credit note is written.
    if (open.empty()) return;
    // Takes the last open item that open_items lists and returns goods worth at most RM 120,
    // capped at what is still outstanding: 8000 cents outstanding gives a note of 8000.
    const OpenItem* invoice = open.back();
    const Cents amount = std::min<Cents>(120 * kRm, invoice->outstanding());
    books_.supplier_credit_note("400-K0001", day,
                                {{"600-000", "Damaged cartons returned", amount, ""}},
                                "Return of damaged stock", {{invoice->dockey, amount}});
  }

  void freight_charges(Day day) {
    Written written = books_.supplier_debit_note(
        "400-F0001", day, {{"610-000", "Additional freight charges", 180 * kRm, ""}},
        "Freight charges");
    // settle_on gets the note's own due date.
    if (const OpenItem* item = books_.open_item(written.dockey)) {
      trading_.settle_on(written.dockey, item->due);
    }
  }

  void flood(Day day) {
    // Debits the extraordinary-loss account and credits stock by the same RM 3250, so the journal
    // balances.
    books_.journal(day,
                   {{"900-000", "Stock damaged by flood", 3250 * kRm, 0},
                    {"330-000", "Stock damaged by flood", 0, 3250 * kRm}},
                   "Flood damage written off");
  }

  void dividend(Day day) {
    // Paid from 310-001 against the appropriation account 170-000, for RM 10000.
    books_.payment_voucher(day, "310-001", "Shareholders",
                           {{"170-000", "Interim dividend", 10000 * kRm, ""}}, "Interim dividend");
  }

  Trading& trading_;
  Books& books_;
  Day start_;
  Day today_;
  Written partly_paid_invoice_;
  Written quotation_;
  Written order_;
  Written delivery_;
};

// Fills a new file through writer. Masters come first, then the year of trading with DemoScript's
// events, then write_later_entries, then finish. last_key receives books.last_key() for the
// caller.
Status fill_demo(SqlWriter& writer, std::int64_t& last_key) {
  // A year back to the same date: documents in this year and the last, even on 31 December.
  const Day today = local_today();
  Day start = add_days(today, -365);
  // In a leap year, 365 days before 31 December is 1 January of the same year. One more day back
  // moves start to 31 December of the year before.
  if (year_of(start) == year_of(today)) start = add_days(today, -366);
  Books books(writer, demo_masters());
  books.write_masters(start);
  Trading trading(books, TradingPlan{start, today, 1.5, 0, kDemoSeed});
  DemoScript script(trading, start, today);
  trading.run([&script](Day day) { script(day); });
  write_later_entries(books, start, today);
  books.finish();
  last_key = books.last_key();
  return books.status();
}

}  // namespace

Status ensure_demo_company(const std::filesystem::path& file) {
  // fill_demo is the filler that create_company_file is given, to be called with its writer and
  // key counter.
  return create_company_file(file, Existing::kKeep, fill_demo);
}

}  // namespace tallyra::sim

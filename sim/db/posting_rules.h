// Which ledger lines a document posts: one pure rule per kind of document, shared by the
// demo company's documents and the application's saves, so that both post the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyra::sim {

enum class PartySide { kNone, kCustomer, kSupplier };

// What a document posts to the ledger.
enum class Posting {
  kNone,            // orders, quotations, deliveries, requests, stock documents
  kSale,            // Dr party, Cr line accounts and tax
  kSaleReturn,      // Dr line accounts and tax, Cr party
  kCashSale,        // Dr payment method, Cr line accounts and tax
  kPurchase,        // Dr line accounts with tax, Cr party
  kPurchaseReturn,  // Dr party, Cr line accounts with tax
  kCashPurchase,    // Dr line accounts with tax, Cr payment method
  kMoneyIn,   // Dr payment method, Cr party (customer payments and deposits, supplier refunds)
  kMoneyOut,  // Dr party, Cr payment method (supplier payments and deposits, customer refunds)
  kContra,    // the party against the other side's control account
  kJournal,   // each line's DR and CR on its CODE
  kVoucher,   // Dr the lines, Cr payment method
  kReceipt,   // Dr payment method, Cr the lines
};

struct LedgerLine {
  std::string code;
  std::int64_t dr = 0;  // cents
  std::int64_t cr = 0;
  std::string description;
};

struct PostingLineInput {
  std::string account;  // ACCOUNT, or CODE of journal and cash lines
  std::string description;
  std::int64_t amount = 0;  // cents, before tax
  std::int64_t tax = 0;
  std::string tax_account;  // where the tax goes; "" when there is no tax
  std::int64_t dr = 0;      // journal lines
  std::int64_t cr = 0;
};

struct PostingInput {
  Posting kind = Posting::kNone;
  PartySide side = PartySide::kNone;
  std::string party;       // the party's code, which is also its ledger account
  std::string party_name;  // COMPANYNAME
  std::string description;
  std::string method;      // PAYMENTMETHOD: the bank or cash account
  std::int64_t total = 0;  // DOCAMT
  std::vector<PostingLineInput> lines;
};

// The ledger lines, one per account and side in the order of first appearance; debits equal
// credits whenever the lines add up to the total.
std::vector<LedgerLine> postings_of(const PostingInput& input);

// The tax on an amount in cents at a rate in hundredths of a percent (8% is 800), halves away
// from zero.
std::int64_t tax_on(std::int64_t amount, std::int64_t rate);

// An amount in a document's currency in the company's, at `rate` in units of 10^-8 (4.4375 is
// 443750000), to the cent, halves away from zero; held at the ends of 64 bits, which no amount
// column holds, when it lies beyond them.
std::int64_t local_amount(std::int64_t amount, std::int64_t rate);

// The lines in the company's currency at `rate`: each line converted, and what rounding leaves
// over added to the largest line of the short side (the first of equals), so that the local
// amounts balance as the lines do. Nothing when no line of the short side can take it.
std::optional<std::vector<LedgerLine>> local_lines(const std::vector<LedgerLine>& lines,
                                                   std::int64_t rate);

inline constexpr char kDefaultTaxAccount[] = "420-000";
inline constexpr char kDebtorsControl[] = "300-000";
inline constexpr char kCreditorsControl[] = "400-000";
// Where the difference goes when a document knocks off one booked at another rate.
inline constexpr char kExchangeDifferenceAccount[] = "710-000";

}  // namespace tallyra::sim

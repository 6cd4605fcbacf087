#include "sim/db/posting_rules.h"

#include <cstdint>

namespace tallyra::sim {
namespace {

__extension__ using Wide = __int128;

// A result of 128-bit arithmetic held at the ends of 64 bits.
std::int64_t held(Wide value) {
  if (value > INT64_MAX) return INT64_MAX;
  if (value < INT64_MIN) return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

// Adds to the line of `code` on the same side, or appends a new line.
void add_to(std::vector<LedgerLine>& lines, const std::string& code, std::int64_t dr,
            std::int64_t cr, const std::string& description) {
  if (dr == 0 && cr == 0) return;
  for (auto& line : lines) {
    if (line.code == code && ((dr != 0 && line.dr != 0) || (cr != 0 && line.cr != 0))) {
      line.dr += dr;
      line.cr += cr;
      return;
    }
  }
  lines.push_back({code, dr, cr, description});
}

// Income lines and their tax on one side: accounts first, then the tax accounts.
void income(std::vector<LedgerLine>& out, const PostingInput& in, bool credit) {
  for (const auto& line : in.lines) {
    add_to(out, line.account, credit ? 0 : line.amount, credit ? line.amount : 0, in.party_name);
  }
  for (const auto& line : in.lines) {
    if (line.tax == 0) continue;
    const std::string& account = line.tax_account.empty() ? kDefaultTaxAccount : line.tax_account;
    add_to(out, account, credit ? 0 : line.tax, credit ? line.tax : 0, in.party_name);
  }
}

// Cost lines with their tax on one side.
void costs(std::vector<LedgerLine>& out, const PostingInput& in, bool debit) {
  for (const auto& line : in.lines) {
    const std::int64_t amount = line.amount + line.tax;
    add_to(out, line.account, debit ? amount : 0, debit ? 0 : amount, in.party_name);
  }
}

}  // namespace

std::int64_t local_amount(std::int64_t amount, std::int64_t rate) {
  // The product may pass 64 bits (a billion at 4.4375 is 4.4e19 in units of 10^-10), and so may
  // the home amount at a large rate: it is then held at their end, never wrapped around.
  const Wide scaled = static_cast<Wide>(amount) * rate;
  const Wide half = 50000000;
  return held((scaled >= 0 ? scaled + half : scaled - half) / 100000000);
}

std::optional<std::vector<LedgerLine>> local_lines(const std::vector<LedgerLine>& lines,
                                                   std::int64_t rate) {
  std::vector<LedgerLine> local = lines;
  // Summed in 128 bits, so that no number of lines wraps around.
  Wide dr = 0;
  Wide cr = 0;
  for (LedgerLine& line : local) {
    line.dr = local_amount(line.dr, rate);
    line.cr = local_amount(line.cr, rate);
    dr += line.dr;
    cr += line.cr;
  }
  if (dr == cr) return local;
  const bool credit_short = dr > cr;
  LedgerLine* largest = nullptr;
  for (LedgerLine& line : local) {
    const std::int64_t amount = credit_short ? line.cr : line.dr;
    if (amount != 0 && (largest == nullptr || amount > (credit_short ? largest->cr : largest->dr)))
      largest = &line;
  }
  if (largest == nullptr) return std::nullopt;
  std::int64_t& taker = credit_short ? largest->cr : largest->dr;
  taker = held(taker + (credit_short ? dr - cr : cr - dr));
  return local;
}

std::int64_t tax_on(std::int64_t amount, std::int64_t rate) {
  // In 128 bits, so that no amount times rate wraps; a tax past the 64 bits is held at their end.
  const Wide scaled = static_cast<Wide>(amount) * rate;
  return held((scaled >= 0 ? scaled + 5000 : scaled - 5000) / 10000);
}

std::vector<LedgerLine> postings_of(const PostingInput& in) {
  std::vector<LedgerLine> out;
  switch (in.kind) {
    case Posting::kNone:
      break;
    case Posting::kSale:
      add_to(out, in.party, in.total, 0, in.description);
      income(out, in, true);
      break;
    case Posting::kSaleReturn:
      income(out, in, false);
      add_to(out, in.party, 0, in.total, in.description);
      break;
    case Posting::kCashSale:
      add_to(out, in.method, in.total, 0, in.description);
      income(out, in, true);
      break;
    case Posting::kPurchase:
      costs(out, in, true);
      add_to(out, in.party, 0, in.total, in.description);
      break;
    case Posting::kPurchaseReturn:
      add_to(out, in.party, in.total, 0, in.description);
      costs(out, in, false);
      break;
    case Posting::kCashPurchase:
      costs(out, in, true);
      add_to(out, in.method, 0, in.total, in.description);
      break;
    case Posting::kMoneyIn:
      add_to(out, in.method, in.total, 0, in.party_name);
      add_to(out, in.party, 0, in.total, in.description);
      break;
    case Posting::kMoneyOut:
      add_to(out, in.party, in.total, 0, in.description);
      add_to(out, in.method, 0, in.total, in.party_name);
      break;
    case Posting::kContra:
      if (in.side == PartySide::kCustomer) {
        add_to(out, kCreditorsControl, in.total, 0, in.party_name);
        add_to(out, in.party, 0, in.total, in.description);
      } else {
        add_to(out, in.party, in.total, 0, in.description);
        add_to(out, kDebtorsControl, 0, in.total, in.party_name);
      }
      break;
    case Posting::kJournal:
      for (const auto& line : in.lines) {
        // Every journal line stays a line of its own, as entered.
        if (line.dr != 0 || line.cr != 0)
          out.push_back({line.account, line.dr, line.cr, line.description});
      }
      break;
    case Posting::kVoucher:
      // Every line of a voucher or receipt stays a line of its own, as entered.
      for (const auto& line : in.lines)
        out.push_back({line.account, line.amount, 0, line.description});
      for (const auto& line : in.lines) {
        if (line.tax != 0) {
          add_to(out, line.tax_account.empty() ? kDefaultTaxAccount : line.tax_account, line.tax, 0,
                 line.description);
        }
      }
      add_to(out, in.method, 0, in.total, in.party_name);
      break;
    case Posting::kReceipt:
      add_to(out, in.method, in.total, 0, in.party_name);
      for (const auto& line : in.lines)
        out.push_back({line.account, 0, line.amount, line.description});
      for (const auto& line : in.lines) {
        if (line.tax != 0) {
          add_to(out, line.tax_account.empty() ? kDefaultTaxAccount : line.tax_account, 0, line.tax,
                 line.description);
        }
      }
      break;
  }
  return out;
}

}  // namespace tallyra::sim

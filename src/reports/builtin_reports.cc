#include "reports/builtin_reports.h"

#include <array>
#include <string>

#include "text/unicode.h"

namespace tallyra {
namespace {

using TextParam = std::pair<std::string_view, std::string_view>;

constexpr std::array<TextParam, 1> kGeneralLedgerType{{{"LedgerType", "G"}}};
constexpr std::array<TextParam, 1> kDebtorsLedgerType{{{"LedgerType", "S"}}};
constexpr std::array<TextParam, 1> kGeneralAccounts{{{"AccountType", "G"}}};
constexpr std::array<std::string_view, 1> kShowLocal{"ShowLocal"};
constexpr std::array<std::string_view, 1> kOutstandingOnly{"PrintOutstandingItem"};

constexpr std::array<BuiltinReport, 10> kReports{{
    {"trial_balance",
     "GL.TrialBalance.RO",
     "Trial balance (brought forward, month and year to date)",
     kGeneralLedgerType,
     {}},
    {"debtors_ledger_balance",
     "GL.TrialBalance.RO",
     "Trial balance of the debtors (customer) ledger",
     kDebtorsLedgerType,
     {}},
    {"general_ledger", "GL.Ledger.RO", "General ledger: every account's transactions",
     kGeneralAccounts, kShowLocal},
    {"customer_balance", "Customer.Balance.RO", "Customer balances", {}, {}},
    {"supplier_balance", "Supplier.Balance.RO", "Supplier balances", {}, {}},
    {"outstanding_sales_orders",
     "Sales.OutstandingSO.RO",
     "Sales orders not yet delivered",
     {},
     kOutstandingOnly},
    {"outstanding_purchase_orders",
     "Purchase.OutstandingPO.RO",
     "Purchase orders not yet received",
     {},
     kOutstandingOnly},
    {"sales_document_analysis", "Sales.DocumentAnalysis.RO", "Sales document analysis", {}, {}},
    {"stock_value", "GL.StockValue.RO", "Stock value for the accounts", {}, {}},
    {"customer_due_documents", "Customer.DueDocument.RO", "Customer documents falling due", {}, {}},
}};

// The text lower-cased as far as a comparison with the keys needs: the keys hold only a to z and
// the underscore, and the only characters whose lower case lies in that set are A to Z and the
// Kelvin sign U+212A (lower case k). Every other character stays and cannot match.
std::string lowered_for_keys(std::string_view text) {
  constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, kKelvinSign.size()) == kKelvinSign) {
      out += 'k';
      i += kKelvinSign.size() - 1;
      continue;
    }
    const char c = text[i];
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

const std::span<const BuiltinReport> BUILTIN_REPORTS = kReports;

const BuiltinReport* find_builtin_report(std::string_view text) {
  const std::string key = lowered_for_keys(text::trim(text));
  for (const BuiltinReport& report : BUILTIN_REPORTS) {
    if (report.key == key) return &report;
  }
  return nullptr;
}

}  // namespace tallyra

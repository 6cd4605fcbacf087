/*
 * Maps a record type's code to a printed title by a linear scan of a fixed table of 19 codes,
 * where several codes share one title. A type not in the table falls back to its own label.
 */
#include "export/document_title.h"

#include <array>
#include <utility>

namespace tallyra {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kTitles = {{
    {"SL_IV", "Invoice"},          {"AR_IV", "Invoice"},          {"SL_QT", "Quotation"},
    {"SL_SO", "Sales Order"},      {"SL_DO", "Delivery Order"},   {"SL_CS", "Cash Sale"},
    {"SL_CN", "Credit Note"},      {"AR_CN", "Credit Note"},      {"SL_DN", "Debit Note"},
    {"AR_DN", "Debit Note"},       {"AR_PM", "Official Receipt"}, {"GL_OR", "Official Receipt"},
    {"AP_SP", "Payment Voucher"},  {"GL_PV", "Payment Voucher"},  {"PH_PO", "Purchase Order"},
    {"PH_PI", "Purchase Invoice"}, {"AP_PI", "Purchase Invoice"}, {"PH_GR", "Goods Received Note"},
    {"GL_JE", "Journal Voucher"},
}};

}  // namespace

std::string_view document_title(const RecordType& type) {
  for (const auto& [code, title] : kTitles) {
    // An empty code never matches, so a type with an empty code always gets its label.
    if (!code.empty() && code == type.code) return title;
  }
  return type.label;
}

}  // namespace tallyra

/*
 * Holds the fixed catalogue of record types and the lookups over it. Each entry pairs the
 * application's business object code with a label, an area group and a kind. find_record_type
 * matches caller text against the codes, look_up_by derives how a record of the type is named, and
 * doc_type_letters takes the middle part of a code. Area names are shared constants, so entries in
 * one area show identical text.
 */
#include "records/record_types.h"

#include <string>

#include "text/unicode.h"

namespace tallyra {
namespace {

using K = RecordKind;
constexpr std::string_view kMasterData = "Master data";
constexpr std::string_view kSales = "Sales";
constexpr std::string_view kPurchase = "Purchase";
constexpr std::string_view kCustomerAr = "Customer (AR)";
constexpr std::string_view kSupplierAp = "Supplier (AP)";
constexpr std::string_view kGeneralLedger = "General ledger";
constexpr std::string_view kStock = "Stock";

}  // namespace

// The 49 entries, in the order list_record_types shows them. The kind steers open_record:
// kDocument is found by DocNo through FindKeyByRef, kItem by Code through FindKeyByRef, and
// kMaster through the Code parameter. Items and masters also get the stored-code look-up.
const std::array<RecordType, 49> RECORD_TYPES = {{
    {"AR_CUSTOMER", "Customer", kMasterData, K::kMaster},
    {"AP_SUPPLIER", "Supplier", kMasterData, K::kMaster},
    {"ST_ITEM", "Stock item", kMasterData, K::kItem},
    {"GL_ACC", "GL account", kMasterData, K::kMaster},
    {"AGENT", "Sales agent", kMasterData, K::kMaster},
    {"AREA", "Area", kMasterData, K::kMaster},
    {"TERMS", "Credit terms", kMasterData, K::kMaster},
    {"PROJECT", "Project", kMasterData, K::kMaster},
    {"SL_QT", "Quotation", kSales, K::kDocument},
    {"SL_SO", "Sales order", kSales, K::kDocument},
    {"SL_DO", "Delivery order", kSales, K::kDocument},
    {"SL_IV", "Sales invoice", kSales, K::kDocument},
    {"SL_CS", "Cash sale", kSales, K::kDocument},
    {"SL_DN", "Sales debit note", kSales, K::kDocument},
    {"SL_CN", "Sales credit note", kSales, K::kDocument},
    {"SL_CC", "Cancel sales order", kSales, K::kDocument},
    {"SL_ED", "Delivery return", kSales, K::kDocument},
    {"PH_PQ", "Purchase request", kPurchase, K::kDocument},
    {"PH_PO", "Purchase order", kPurchase, K::kDocument},
    {"PH_GR", "Goods received", kPurchase, K::kDocument},
    {"PH_PI", "Purchase invoice", kPurchase, K::kDocument},
    {"PH_CP", "Cash purchase", kPurchase, K::kDocument},
    {"PH_SD", "Purchase debit note", kPurchase, K::kDocument},
    {"PH_SC", "Purchase credit note", kPurchase, K::kDocument},
    {"PH_EG", "Goods return", kPurchase, K::kDocument},
    {"AR_IV", "Customer invoice", kCustomerAr, K::kDocument},
    {"AR_DN", "Customer debit note", kCustomerAr, K::kDocument},
    {"AR_CN", "Customer credit note", kCustomerAr, K::kDocument},
    {"AR_PM", "Customer payment", kCustomerAr, K::kDocument},
    {"AR_CF", "Customer refund", kCustomerAr, K::kDocument},
    {"AR_DP", "Customer deposit", kCustomerAr, K::kDocument},
    {"AR_CT", "Customer contra", kCustomerAr, K::kDocument},
    {"AP_PI", "Supplier invoice", kSupplierAp, K::kDocument},
    {"AP_SD", "Supplier debit note", kSupplierAp, K::kDocument},
    {"AP_SC", "Supplier credit note", kSupplierAp, K::kDocument},
    {"AP_SP", "Supplier payment", kSupplierAp, K::kDocument},
    {"AP_SF", "Supplier refund", kSupplierAp, K::kDocument},
    {"AP_ST", "Supplier contra", kSupplierAp, K::kDocument},
    {"AP_SI", "Supplier deposit", kSupplierAp, K::kDocument},
    {"GL_JE", "Journal entry", kGeneralLedger, K::kDocument},
    {"GL_PV", "Payment voucher", kGeneralLedger, K::kDocument},
    {"GL_OR", "Official receipt", kGeneralLedger, K::kDocument},
    {"GL_CB", "Cash book entry", kGeneralLedger, K::kDocument},
    {"ST_AJ", "Stock adjustment", kStock, K::kDocument},
    {"ST_IS", "Stock issue", kStock, K::kDocument},
    {"ST_RC", "Stock receive", kStock, K::kDocument},
    {"ST_XF", "Stock transfer", kStock, K::kDocument},
    {"ST_AS", "Stock assembly", kStock, K::kDocument},
    {"ST_DS", "Stock disassembly", kStock, K::kDocument},
}};

Result<const RecordType*> find_record_type(std::string_view text) {
  // Trims and upper-cases before the exact comparison, so " sl_iv " finds SL_IV. The error shows
  // the normalised text.
  const std::string wanted = text::to_upper(text::trim(text));
  for (const RecordType& type : RECORD_TYPES) {
    if (type.code == wanted) return &type;
  }
  return ToolError::input("Unknown record type " + wanted +
                          ". Use list_record_types to see the available types.");
}

std::string_view look_up_by(const RecordType& type) {
  // Items count as named by code, like masters; only documents use the document number.
  return type.kind == RecordKind::kDocument ? "document number" : "code";
}

// Takes the part between the first and second underscore: SL_IV gives IV, AR_CUSTOMER gives
// CUSTOMER. A code with no underscore, such as AGENT, comes back whole.
std::string_view doc_type_letters(const RecordType& type) {
  std::string_view rest = type.code;
  const auto first = rest.find('_');
  if (first == std::string_view::npos) return rest;
  rest.remove_prefix(first + 1);
  // With no second underscore, find returns npos and substr keeps the rest to its end.
  return rest.substr(0, rest.find('_'));
}

}  // namespace tallyra

/*
 * A fixed table of the business types and three lookups over it. Each entry gives the code,
 * family, header table and line table, then, where given, the party side, posting kind, ledger
 * table, knock-off flag, stock flag and stock sign; fields left out take BizType's defaults.
 * biz_types hands out the whole table, find_biz_type scans it for an exact code, and doc_type_of
 * cuts a code down to its letters after the underscore.
 */
#include "sim/app/biz_types.h"

#include <array>

namespace tallyra::sim {
namespace {

using F = BizFamily;
using S = PartySide;
using P = Posting;

// Fields are positional: SL_IV reads as posting kSale, ledger table AR_IV, no knock-off, moves
// stock, sign -1 (goods out), while PH_PI has sign +1; entries that stop early, such as the ST_
// documents, keep no party, no posting and no stock movement.
constexpr std::array<BizType, 49> kTypes{{
    {"AR_CUSTOMER", F::kParty, "AR_CUSTOMER", "", S::kCustomer},
    {"AP_SUPPLIER", F::kParty, "AP_SUPPLIER", "", S::kSupplier},
    {"ST_ITEM", F::kItem, "ST_ITEM", ""},
    {"GL_ACC", F::kAccount, "GL_ACC", ""},
    {"AGENT", F::kCodeTable, "AGENT", ""},
    {"AREA", F::kCodeTable, "AREA", ""},
    {"TERMS", F::kCodeTable, "TERMS", ""},
    {"PROJECT", F::kCodeTable, "PROJECT", ""},
    {"SL_QT", F::kDocument, "SL_QT", "SL_QTDTL", S::kCustomer},
    {"SL_SO", F::kDocument, "SL_SO", "SL_SODTL", S::kCustomer},
    {"SL_DO", F::kDocument, "SL_DO", "SL_DODTL", S::kCustomer},
    {"SL_IV", F::kDocument, "SL_IV", "SL_IVDTL", S::kCustomer, P::kSale, "AR_IV", false, true, -1},
    {"SL_CS", F::kDocument, "SL_CS", "SL_CSDTL", S::kCustomer, P::kCashSale, "", false, true, -1},
    {"SL_DN", F::kDocument, "SL_DN", "SL_DNDTL", S::kCustomer, P::kSale, "AR_DN"},
    {"SL_CN", F::kDocument, "SL_CN", "SL_CNDTL", S::kCustomer, P::kSaleReturn, "AR_CN", true},
    {"SL_CC", F::kDocument, "SL_CC", "SL_CCDTL", S::kCustomer},
    {"SL_ED", F::kDocument, "SL_ED", "SL_EDDTL", S::kCustomer},
    {"PH_PQ", F::kDocument, "PH_PQ", "PH_PQDTL", S::kSupplier},
    {"PH_PO", F::kDocument, "PH_PO", "PH_PODTL", S::kSupplier},
    {"PH_GR", F::kDocument, "PH_GR", "PH_GRDTL", S::kSupplier},
    {"PH_PI", F::kDocument, "PH_PI", "PH_PIDTL", S::kSupplier, P::kPurchase, "AP_PI", false, true,
     1},
    {"PH_CP", F::kDocument, "PH_CP", "PH_CPDTL", S::kSupplier, P::kCashPurchase, "", false, true,
     1},
    {"PH_SD", F::kDocument, "PH_SD", "PH_SDDTL", S::kSupplier, P::kPurchase, "AP_SD"},
    {"PH_SC", F::kDocument, "PH_SC", "PH_SCDTL", S::kSupplier, P::kPurchaseReturn, "AP_SC", true},
    {"PH_EG", F::kDocument, "PH_EG", "PH_EGDTL", S::kSupplier},
    {"AR_IV", F::kDocument, "AR_IV", "AR_IVDTL", S::kCustomer, P::kSale},
    {"AR_DN", F::kDocument, "AR_DN", "AR_DNDTL", S::kCustomer, P::kSale},
    {"AR_CN", F::kDocument, "AR_CN", "AR_CNDTL", S::kCustomer, P::kSaleReturn, "", true},
    {"AR_PM", F::kDocument, "AR_PM", "", S::kCustomer, P::kMoneyIn, "", true},
    {"AR_CF", F::kDocument, "AR_CF", "", S::kCustomer, P::kMoneyOut},
    {"AR_DP", F::kDocument, "AR_DP", "", S::kCustomer, P::kMoneyIn},
    {"AR_CT", F::kDocument, "AR_CT", "", S::kCustomer, P::kContra, "", true},
    {"AP_PI", F::kDocument, "AP_PI", "AP_PIDTL", S::kSupplier, P::kPurchase},
    {"AP_SD", F::kDocument, "AP_SD", "AP_SDDTL", S::kSupplier, P::kPurchase},
    {"AP_SC", F::kDocument, "AP_SC", "AP_SCDTL", S::kSupplier, P::kPurchaseReturn, "", true},
    {"AP_SP", F::kDocument, "AP_SP", "", S::kSupplier, P::kMoneyOut, "", true},
    {"AP_SF", F::kDocument, "AP_SF", "", S::kSupplier, P::kMoneyIn},
    {"AP_ST", F::kDocument, "AP_ST", "", S::kSupplier, P::kContra, "", true},
    {"AP_SI", F::kDocument, "AP_SI", "", S::kSupplier, P::kMoneyOut},
    {"GL_JE", F::kDocument, "GL_JE", "GL_JEDTL", S::kNone, P::kJournal},
    {"GL_PV", F::kDocument, "GL_PV", "GL_PVDTL", S::kNone, P::kVoucher},
    {"GL_OR", F::kDocument, "GL_OR", "GL_ORDTL", S::kNone, P::kReceipt},
    {"GL_CB", F::kDocument, "GL_CB", "GL_CBDTL", S::kNone, P::kReceipt},
    {"ST_AJ", F::kDocument, "ST_AJ", "ST_AJDTL"},
    {"ST_IS", F::kDocument, "ST_IS", "ST_ISDTL"},
    {"ST_RC", F::kDocument, "ST_RC", "ST_RCDTL"},
    {"ST_XF", F::kDocument, "ST_XF", "ST_XFDTL"},
    {"ST_AS", F::kDocument, "ST_AS", "ST_ASDTL"},
    {"ST_DS", F::kDocument, "ST_DS", "ST_DSDTL"},
}};

}  // namespace

// The span views the static table, so it stays valid for the program's whole run.
std::span<const BizType> biz_types() { return kTypes; }

const BizType* find_biz_type(std::string_view code) {
  // A linear scan returning the first entry whose code matches.
  for (const BizType& type : kTypes) {
    if (type.code == code) return &type;
  }
  return nullptr;
}

std::string_view doc_type_of(const BizType& type) {
  const auto underscore = type.code.find('_');
  // GL_JE gives JE; a code without an underscore, such as AGENT, is returned whole.
  return underscore == std::string_view::npos ? type.code : type.code.substr(underscore + 1);
}

}  // namespace tallyra::sim

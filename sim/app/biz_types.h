// The application's 49 business object types: for each, the tables that keep its records, the
// party it belongs to, how saving it posts to the ledger and which sections it offers.
#pragma once

#include <span>
#include <string_view>

#include "sim/db/posting_rules.h"

namespace tallyra::sim {

enum class BizFamily {
  kParty,      // customers and suppliers, keyed by CODE, with branches
  kItem,       // stock items, found by key (DOCKEY) through their code, with units of measure
  kAccount,    // the chart of accounts, keyed by CODE, PARENT naming the parent's DOCKEY
  kCodeTable,  // agents, areas, credit terms, projects: CODE and DESCRIPTION
  kDocument,   // numbered documents, keyed by DOCKEY
};

struct BizType {
  std::string_view code;  // the name BizObjects.Find takes
  BizFamily family = BizFamily::kDocument;
  std::string_view table;        // header table
  std::string_view detail = {};  // line table, "" when the type has no lines
  PartySide party = PartySide::kNone;
  Posting posting = Posting::kNone;
  // The receivable or payable that a sales or purchase document becomes (SL_IV gives AR_IV),
  // with the same key and number; "" for none.
  std::string_view ledger_table = {};
  bool knocks_off = false;   // offers the party's open documents in cdsKnockOff
  bool moves_stock = false;  // changes the items' BALSQTY by the lines' quantities
  int stock_sign = 0;        // +1 for goods in, -1 for goods out
};

std::span<const BizType> biz_types();
// The type of a code, exactly as given (case-sensitive); nullptr for none.
const BizType* find_biz_type(std::string_view code);
// The document type letters of a document code: the part after the first underscore (IV for
// SL_IV and AR_IV).
std::string_view doc_type_of(const BizType& type);

}  // namespace tallyra::sim

// Saving and deleting documents; masters are in biz_save_masters.cc.
#include "sim/app/biz_save.h"

#include <algorithm>
#include <map>
#include <set>

#include "sim/app/biz_checks.h"
#include "sim/app/biz_currency.h"
#include "sim/app/biz_defaults.h"
#include "sim/app/biz_fill.h"
#include "sim/app/biz_home_lines.h"
#include "sim/app/biz_load.h"
#include "sim/app/biz_lookup.h"
#include "sim/app/biz_save_detail.h"
#include "sim/app/biz_transfer.h"
#include "sim/app/put_value.h"
#include "sim/app/save_conflicts.h"
#include "sim/app/sql_rows.h"
#include "sim/db/posting_rules.h"

namespace tallyra::sim {
namespace {

using namespace biz_save_detail;

// What a stored document has posted, read back before it is changed or deleted.
struct Stored {
  // False when no header row has the key; read_stored then fills in nothing else.
  bool exists = false;
  bool cancelled = false;
  std::string code;
  std::string docno;
  std::vector<std::pair<std::string, std::int64_t>> stock;  // item, quantity in 0.0001
  std::vector<std::pair<std::string, std::int64_t>>
      knock_offs;  // TODOCTYPE table, KOAMT per target
  // knock_offs and knock_off_targets run in parallel: entry i of one describes the same stored
  // knock-off as entry i of the other.
  std::vector<std::int64_t> knock_off_targets;
};

std::string knock_off_table(const BizType& type) {
  // Any side other than kSupplier uses the receivable knock-off table.
  return type.party == PartySide::kSupplier ? "AP_KNOCKOFF" : "AR_KNOCKOFF";
}

std::string target_table(PartySide side, std::string_view doc_type) {
  // The target's table from its document type: for a customer, doc type "IV" gives "AR_IV".
  return (side == PartySide::kSupplier ? "AP_" : "AR_") + std::string(doc_type);
}

Result<Stored> read_stored(Database& db, const BizType& type, std::int64_t key) {
  Stored stored;
  auto head = read_rows(
      db, "SELECT * FROM " + std::string(type.table) + " WHERE DOCKEY = " + std::to_string(key));
  if (!head) return std::move(head).error();
  const Rows& rows = *head;
  // A missing header is not an error; the caller sees exists as false and chooses the message.
  if (rows.rows.empty()) return stored;
  stored.exists = true;
  for (std::size_t c = 0; c < rows.columns.size(); ++c) {
    const auto& name = rows.columns[c].name;
    const Value& value = rows.rows.front()[c];
    // A null or non-boolean CANCELLED counts as not cancelled.
    if (name == "CANCELLED") stored.cancelled = std::get_if<bool>(&value) && std::get<bool>(value);
    if (name == "CODE") stored.code = text_of(value);
    if (name == "DOCNO") stored.docno = text_of(value);
  }
  if (type.moves_stock) {
    auto lines = read_rows(db, "SELECT ITEMCODE, QTY FROM " + std::string(type.detail) +
                                   " WHERE DOCKEY = " + std::to_string(key));
    if (!lines) return std::move(lines).error();
    for (const auto& row : lines->rows) {
      // Quantities are kept in 0.0001 units, so a QTY of 2.5 is held as 25000.
      stored.stock.emplace_back(text_of(row[0]), units_of(row[1], 4));
    }
  }
  if (type.knocks_off) {
    auto applied = read_rows(db, "SELECT TODOCTYPE, TODOCKEY, KOAMT FROM " + knock_off_table(type) +
                                     " WHERE FROMDOCKEY = " + std::to_string(key));
    if (!applied) return std::move(applied).error();
    for (const auto& row : applied->rows) {
      stored.knock_offs.emplace_back(target_table(type.party, text_of(row[0])),
                                     units_of(row[2], 2));
      stored.knock_off_targets.push_back(std::get<std::int64_t>(row[1]));
    }
  }
  return stored;
}

// Whether other documents knocked this one (or its receivable or payable) off.
Result<bool> knocked_off_by_others(Database& db, const BizType& type, std::int64_t key) {
  // Documents without a party have no knock-off table to look in.
  if (type.party == PartySide::kNone) return false;
  const std::string table = type.party == PartySide::kSupplier ? "AP_KNOCKOFF" : "AR_KNOCKOFF";
  auto rows = read_rows(
      db, "SELECT FIRST 1 KOKEY FROM " + table + " WHERE TODOCKEY = " + std::to_string(key));
  if (!rows) return std::move(rows).error();
  return !rows->rows.empty();
}

// The statements that take out what a stored document posted: ledger lines, knock-offs, stock.
void take_out(Statements& out, const BizType& type, std::int64_t key, const Stored& stored) {
  // Ledger lines are removed even for a cancelled document, because save_document writes GL lines
  // for it too, flagged as cancelled.
  out.push_back("DELETE FROM GL_TRANS WHERE FROMDOCKEY = " + std::to_string(key));
  // A cancelled document added nothing to payments or stock, so there is nothing to reverse for
  // it.
  if (!stored.cancelled) {
    for (std::size_t i = 0; i < stored.knock_offs.size(); ++i) {
      // Each earlier knock-off is subtracted from the PAYMENTAMT of the document it paid.
      out.push_back("UPDATE " + stored.knock_offs[i].first + " SET PAYMENTAMT = PAYMENTAMT - " +
                    sql_money(stored.knock_offs[i].second) +
                    " WHERE DOCKEY = " + std::to_string(stored.knock_off_targets[i]));
    }
    for (const auto& [item, qty] : stored.stock) {
      // Subtracting qty times stock_sign undoes the BALSQTY plus qty times stock_sign that saving
      // added; only stock-controlled items are touched.
      out.push_back("UPDATE ST_ITEM SET BALSQTY = BALSQTY - " +
                    std::get<std::string>(numeric_value(qty * type.stock_sign, 4)) +
                    " WHERE STOCKCONTROL = TRUE AND CODE = " + sql_text(item));
    }
  }
  if (type.knocks_off) {
    out.push_back("DELETE FROM " + knock_off_table(type) +
                  " WHERE FROMDOCKEY = " + std::to_string(key));
  }
  if (!type.detail.empty()) {
    out.push_back("DELETE FROM " + std::string(type.detail) +
                  " WHERE DOCKEY = " + std::to_string(key));
  }
  if (!type.ledger_table.empty()) {
    // The ledger copy's lines live in its table name with DTL appended.
    out.push_back("DELETE FROM " + std::string(type.ledger_table) +
                  "DTL WHERE DOCKEY = " + std::to_string(key));
  }
}

// The party's OUTSTANDING from its ledger account, after the other statements.
void refresh_outstanding(Statements& out, PartySide side, const std::string& code) {
  if (side == PartySide::kNone || code.empty()) return;
  // Ledger balances are debit minus credit, and a supplier's is negated. For example, credits of
  // 500 and debits of 200 sum to -300, which is stored as 300.
  const char* sign = side == PartySide::kSupplier ? "-" : "";
  out.push_back("UPDATE " + std::string(party_table(side)) + " SET OUTSTANDING = " + sign +
                "(SELECT COALESCE(SUM(LOCALDR - LOCALCR), 0) FROM GL_TRANS WHERE CANCELLED = "
                "FALSE AND CODE = " +
                sql_text(code) + ") WHERE CODE = " + sql_text(code));
}

std::string journal_of(const BizType& type, const std::string& method) {
  switch (type.posting) {
    case Posting::kSale:
    case Posting::kSaleReturn:
      return "SALES";
    case Posting::kPurchase:
    case Posting::kPurchaseReturn:
      return "PURCHASE";
    case Posting::kJournal:
    case Posting::kContra:
      return "GENERAL";
    default:
      // Only the payment method code 310-000 posts to the CASH journal; every other method, an
      // empty one included, goes to BANK.
      return method == "310-000" ? "CASH" : "BANK";
  }
}

// Checks every line and the header's references; the application's message for the first fault.
Status validate(Database& db, BizRecord& record) {
  const BizType& type = record.type;
  Section& main = record.main();
  // Only a DOCDATE field that holds null is refused; a type without the field skips the check.
  if (main.field("DOCDATE") >= 0 && std::holds_alternative<std::monostate>(main.get("DOCDATE"))) {
    return ToolError::input("Document date can't be empty.");
  }
  if (type.party != PartySide::kNone) {
    const std::string code = text_of(main.get("CODE"));
    const std::string word(party_word(type.party));
    if (code.empty()) return ToolError::input(word + " code can't be empty.");
    if (!party_exists(db, type.party, code)) {
      return ToolError::input(word + " " + code + " not found.");
    }
  }
  if (main.field("PAYMENTMETHOD") >= 0 && type.posting != Posting::kNone &&
      type.posting != Posting::kContra) {
    const std::string method = text_of(main.get("PAYMENTMETHOD"));
    // Sales, purchases and their returns may leave the method empty; every other posting type
    // needs one.
    const bool needed = type.posting != Posting::kSale && type.posting != Posting::kPurchase &&
                        type.posting != Posting::kSaleReturn &&
                        type.posting != Posting::kPurchaseReturn;
    if (method.empty() && needed) return ToolError::input("Payment method can't be empty.");
    // A payment method is a PMMETHOD code: a bank or cash account set up for receiving and paying.
    if (!method.empty() &&
        !first_row(db, "SELECT CODE FROM PMMETHOD WHERE CODE = " + sql_text(method))) {
      return ToolError::input("Payment method " + method + " not found.");
    }
    if (!method.empty() && !account_exists(db, method)) {
      return ToolError::input("Account " + method + " not found.");
    }
  }
  if (Section* detail = record.section(kDetailSection)) {
    for (std::size_t row = 0; row < detail->rows.size(); ++row) {
      const std::string where = " (line " + std::to_string(row + 1) + ")";
      const std::string item = text_of(detail->get(row, "ITEMCODE"));
      if (!item.empty() && !find_item(db, item))
        return ToolError::input("Item " + item + " not found" + where + ".");
      // ACCOUNT and CODE are each checked against the chart when they are filled, whichever of
      // them the line posts to.
      for (const char* field : {"ACCOUNT", "CODE"}) {
        const std::string account = text_of(detail->get(row, field));
        if (!account.empty() && !account_exists(db, account)) {
          return ToolError::input("Account " + account + " not found" + where + ".");
        }
      }
      // Every line of a document that posts is a ledger line of its account (ACCOUNT, or CODE
      // on journal and cash lines).
      const char* posted_to = detail->field("ACCOUNT") >= 0 ? "ACCOUNT" : "CODE";
      if (type.posting != Posting::kNone && text_of(detail->get(row, posted_to)).empty()) {
        return ToolError::input("Account can't be empty" + where + ".");
      }
      const std::string tax = text_of(detail->get(row, "TAX"));
      if (!tax.empty() && !find_tax(db, tax))
        return ToolError::input("Tax code " + tax + " not found" + where + ".");
    }
    if (type.posting == Posting::kJournal) {
      std::int64_t dr = 0;
      std::int64_t cr = 0;
      for (std::size_t row = 0; row < detail->rows.size(); ++row) {
        // The sums are in hundredths: a line of 100.00 DR against lines of 60.00 and 40.00 CR
        // gives 10000 on each side and passes.
        dr += units_of(detail->get(row, "DR"), 2);
        cr += units_of(detail->get(row, "CR"), 2);
      }
      if (dr != cr) {
        return ToolError::input("Journal is not balanced: debit " + sql_money(dr) + ", credit " +
                                sql_money(cr) + ".");
      }
    }
  }
  return Ok{};
}

// Every ledger line the document would post goes to an account of the chart: not only the lines'
// own accounts, checked above, but the party's, the payment method's, the tax codes' and the
// exchange difference account too.
Status check_ledger_accounts(Database& db, const std::vector<LedgerLine>& lines) {
  std::set<std::string> checked;
  for (const LedgerLine& line : lines) {
    // An empty account fails before the duplicate test, so even a repeated empty code is refused.
    if (line.code.empty()) return ToolError::input("Account can't be empty.");
    // Each distinct account is queried only once; a repeat skips ahead.
    if (!checked.insert(line.code).second) continue;
    if (!account_exists(db, line.code)) {
      return ToolError::input("Account " + line.code + " not found.");
    }
  }
  return Ok{};
}

// Checks the marked knock-offs against the stored documents; fills `applied` with (target
// table, target key, amount).
Status validate_knock_offs(
    Database& db, BizRecord& record, const Stored& stored, bool cancelled,
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::string>>& applied) {
  Section* section = record.section(kKnockOffSection);
  if (section == nullptr) return Ok{};
  const BizType& type = record.type;
  std::int64_t sum = 0;
  for (std::size_t row = 0; row < section->rows.size(); ++row) {
    const auto* marked = std::get_if<bool>(&section->get(row, "KNOCKOFF"));
    // Only rows whose KNOCKOFF is true take part; the rest are neither checked nor applied.
    if (marked == nullptr || !*marked) continue;
    const std::string docno = text_of(section->get(row, "DOCNO"));
    const std::string doc_type = text_of(section->get(row, "DOCTYPE"));
    const auto* target = std::get_if<std::int64_t>(&section->get(row, "DOCKEY"));
    const std::int64_t amount = units_of(section->get(row, "KOAMT"), 2);
    if (amount <= 0)
      return ToolError::input("Knock-off amount for " + docno + " must be greater than zero.");
    // A row without an integer DOCKEY has no document to apply to.
    if (target == nullptr) return ToolError::input("Document " + docno + " is not outstanding.");
    const std::string table = target_table(type.party, doc_type);
    auto now =
        first_row(db, "SELECT DOCAMT - PAYMENTAMT, CODE FROM " + table +
                          " WHERE CANCELLED = FALSE AND DOCKEY = " + std::to_string(*target));
    // The target must be uncancelled and belong to the party now on the header; otherwise it
    // counts as not outstanding.
    if (!now || text_of((*now)[1].second) != text_of(record.main().get("CODE"))) {
      return ToolError::input("Document " + docno + " is not outstanding for this " +
                              std::string(party_word(type.party)) + ".");
    }
    std::int64_t outstanding = units_of((*now)[0].second, 2);
    // Knock-offs this document already applied to the same target are added back, because take_out
    // reverses them before the new ones go in. For example, a target of 1000 with 600 paid, 400 of
    // it by this document, allows up to 800.
    if (!stored.cancelled) {
      for (std::size_t i = 0; i < stored.knock_off_targets.size(); ++i) {
        if (stored.knock_off_targets[i] == *target) outstanding += stored.knock_offs[i].second;
      }
    }
    // A cancelled document's knock-offs take nothing, so they need not fit.
    if (amount > outstanding && !cancelled) {
      return ToolError::input("Knock-off amount for " + docno + " (" + sql_money(amount) +
                              ") exceeds its outstanding amount (" + sql_money(outstanding) + ").");
    }
    sum += amount;
    applied.emplace_back(table, *target, amount, doc_type);
  }
  // The marked amounts together can't exceed DOCAMT: amounts of 300 and 250 against a 500 document
  // are refused with a sum of 550.
  const std::int64_t total = units_of(record.main().get("DOCAMT"), 2);
  if (sum > total) {
    return ToolError::input("Knock-off amounts (" + sql_money(sum) +
                            ") exceed the document amount (" + sql_money(total) + ").");
  }
  return Ok{};
}

// The documents each kind of document may take its lines from (copy chains).
std::string_view transfer_sources(std::string_view target) {
  // Each list holds two-letter codes separated by single spaces, which validate_transfers reads
  // three characters at a time.
  if (target == "SL_SO") return "QT";
  if (target == "SL_DO") return "QT SO";
  if (target == "SL_IV" || target == "SL_CS") return "QT SO DO";
  if (target == "SL_CC") return "SO";
  if (target == "PH_PO") return "PQ";
  if (target == "PH_GR") return "PQ PO";
  if (target == "PH_PI" || target == "PH_CP") return "PQ PO GR";
  // A type with no entry here can't take lines from any document.
  return "";
}

// Lines copied from an earlier document must name one of the party's live documents that this
// kind of document may follow, and a line of it.
Status validate_transfers(Database& db, BizRecord& record) {
  Section* detail = record.section(kDetailSection);
  // Types whose detail has no FROMDOCTYPE field carry no transfers to check.
  if (detail == nullptr || detail->field("FROMDOCTYPE") < 0) return Ok{};
  const BizType& type = record.type;
  const std::string code = text_of(record.main().get("CODE"));
  for (std::size_t row = 0; row < detail->rows.size(); ++row) {
    const std::string from = text_of(detail->get(row, "FROMDOCTYPE"));
    if (from.empty()) continue;
    const std::string line = " (line " + std::to_string(row + 1) + ")";
    const std::string_view allowed = transfer_sources(type.code);
    bool found = false;
    // Steps over the two-letter codes: for "QT SO DO" it compares QT at 0, SO at 3 and DO at 6.
    for (std::size_t at = 0; at + 2 <= allowed.size(); at += 3) {
      if (allowed.substr(at, 2) == from) found = true;
    }
    if (!found) {
      return ToolError::input("A " + std::string(type.code) + " can't be transferred from " + from +
                              line + ".");
    }
    const auto* key = std::get_if<std::int64_t>(&detail->get(row, "FROMDOCKEY"));
    // The source table keeps the target's three-character prefix, so an SL_IV line taken from SO
    // reads SL_SO.
    const std::string table = std::string(type.code.substr(0, 3)) + from;
    auto source =
        key == nullptr
            ? std::nullopt
            : first_row(db, "SELECT CODE, DOCNO FROM " + table +
                                " WHERE CANCELLED = FALSE AND DOCKEY = " + std::to_string(*key));
    // A missing or non-integer FROMDOCKEY, a cancelled source and an absent source all give this
    // message.
    if (!source)
      return ToolError::input("The source document of the line was not found" + line + ".");
    if (text_of((*source)[0].second) != code) {
      return ToolError::input("Document " + text_of((*source)[1].second) + " belongs to another " +
                              std::string(party_word(type.party)) + line + ".");
    }
    const auto* line_key = std::get_if<std::int64_t>(&detail->get(row, "FROMDTLKEY"));
    // The line key is optional; when it is given, it must name a line of that same source
    // document.
    if (line_key != nullptr && !first_row(db, "SELECT DTLKEY FROM " + table +
                                                  "DTL WHERE DOCKEY = " + std::to_string(*key) +
                                                  " AND DTLKEY = " + std::to_string(*line_key))) {
      return ToolError::input("The source line was not found in document " +
                              text_of((*source)[1].second) + line + ".");
    }
  }
  return Ok{};
}

// Whether later documents took lines from this one.
std::variant<std::string, std::monostate> transferred_to(Database& db, std::int64_t key) {
  for (const BizType& other : biz_types()) {
    // Only types that can take lines from others can hold FROMDOCKEY references.
    if (other.detail.empty() || transfer_sources(other.code).empty()) continue;
    if (auto row = first_row(
            db, "SELECT FIRST 1 h.DOCNO FROM " + std::string(other.detail) + " d JOIN " +
                    std::string(other.table) +
                    " h ON h.DOCKEY = d.DOCKEY WHERE d.FROMDOCKEY = " + std::to_string(key))) {
      // The first later document found is reported by its number; when none is found, the result
      // is monostate.
      return text_of((*row)[0].second);
    }
  }
  return std::monostate{};
}

}  // namespace

Status save_document(BizRecord& record, Database& db) {
  const BizType& type = record.type;
  Section& main = record.main();
  // Lines are dropped, rates filled and each line computed before compute_totals, so the totals
  // and every check after them see the final lines.
  if (Status left = drop_lines_with_nothing_left(record, db); !left) return left;
  fill_missing_rate(record, db);
  if (Section* detail = record.section(kDetailSection)) {
    for (std::size_t row = 0; row < detail->rows.size(); ++row) compute_line(record, *detail, row);
    detail->editing = false;
  }
  // Every section leaves edit state, not only the detail section.
  for (Section& s : record.sections) s.editing = false;
  compute_totals(record);
  fill_missing_due_date(record, db);
  if (Status checked = validate(db, record); !checked) return checked;
  if (Status checked = check_currency(db, record); !checked) return checked;
  if (Status checked = check_document(db, record); !checked) return checked;
  if (Status checked = validate_transfers(db, record); !checked) return checked;

  const bool is_new = record.mode == RecordMode::kInsert;
  const auto* old_key = std::get_if<std::int64_t>(&main.get("DOCKEY"));
  // An edited document must already carry an integer DOCKEY.
  if (!is_new && old_key == nullptr) return ToolError::input("The record has no key.");
  Stored stored;
  if (!is_new) {
    auto read = read_stored(db, type, *old_key);
    if (!read) return std::move(read).error();
    stored = std::move(*read);
    // A key that no longer has a header row means another user deleted the document after it was
    // loaded.
    if (!stored.exists) return ToolError::input("The record was deleted by another user.");
  }
  // Zero stands for "no own key" when the document is new.
  if (Status checked = refuse_posted_elsewhere(db, type, is_new ? 0 : *old_key); !checked)
    return checked;
  if (!is_new) {
    if (Status kept = check_party_kept(db, type, *old_key, main); !kept) return kept;
  }

  // From here on, every write is only collected in out, and none is sent until the single execute
  // call at the end. A refusal before that call sends none of them.
  Statements out;
  // The number.
  std::string docno = main.field("DOCNO") >= 0 ? text_of(main.get("DOCNO")) : std::string();
  if (main.field("DOCNO") >= 0) {
    if (docno.empty()) return ToolError::input("Document number can't be empty.");
    // The placeholder "<<New>>" takes the next number, whose statements join out; any other number
    // must not already belong to another document.
    if (docno == "<<New>>") {
      if (Status checked = next_document_number(db, type, out, docno); !checked) return checked;
      main.set("DOCNO", docno);
    } else if (Status unique = refuse_duplicate_number(db, type, docno, is_new ? 0 : *old_key);
               !unique) {
      return unique;
    }
  }
  const auto* cancelled_flag = std::get_if<bool>(&main.get("CANCELLED"));
  const bool cancelled = cancelled_flag != nullptr && *cancelled_flag;
  std::int64_t key = 0;
  if (is_new) {
    auto fresh = next_key(db);
    if (!fresh) return std::move(fresh).error();
    key = *fresh;
    main.set("DOCKEY", key);
  } else {
    key = *old_key;
    // Cancelling is refused only on the change from live to cancelled, and only when other
    // documents have knocked this one off.
    if (cancelled && !stored.cancelled) {
      auto others = knocked_off_by_others(db, type, key);
      if (!others) return std::move(others).error();
      if (*others) {
        return ToolError::input("Document " + docno +
                                " has been knocked off by other documents and can't be cancelled.");
      }
    }
  }
  std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::string>> applied;
  if (Status checked = validate_knock_offs(db, record, stored, cancelled, applied); !checked)
    return checked;
  if (!is_new) {
    // A receivable or payable that others paid off can't drop below what was paid.
    auto paid =
        first_row(db, "SELECT PAYMENTAMT FROM " +
                          std::string(type.ledger_table.empty() ? type.table : type.ledger_table) +
                          " WHERE DOCKEY = " + std::to_string(key));
    // The check runs only when the row was found and has a PAYMENTAMT column.
    if (paid && (*paid)[0].first == "PAYMENTAMT") {
      const std::int64_t already = units_of((*paid)[0].second, 2);
      // Amounts compare in hundredths, so a document paid 300.00 can't be saved with a DOCAMT of
      // 250.00.
      if (already > units_of(main.get("DOCAMT"), 2)) {
        return ToolError::input("Document " + docno + " was paid " + sql_money(already) +
                                " already; its amount can't be less.");
      }
    }
    // The old postings are queued for removal before the new ones are added, so the same statement
    // list rewrites them in order.
    take_out(out, type, key, stored);
  }

  // The header and lines.
  write_header(out, type.table, main, key, is_new);
  Section* detail = record.section(kDetailSection);
  if (detail != nullptr) {
    if (Status written = write_lines(db, out, type.detail, *detail, key); !written) return written;
  }
  // The receivable or payable of a sales or purchase document.
  if (!type.ledger_table.empty()) {
    // The total that this document knocks off goes into the ledger copy.
    std::int64_t knocked = 0;
    for (const auto& item : applied) knocked += std::get<2>(item);
    write_ledger_copy(db, out, type, main, detail, key, is_new || !stored.exists, knocked);
  }
  // The ledger.
  PostingInput input = posting_input(db, record);
  std::vector<LedgerLine> lines = postings_of(input);
  std::int64_t dr = 0;
  std::int64_t cr = 0;
  for (const auto& line : lines) {
    dr += line.dr;
    cr += line.cr;
  }
  // The posting lines must balance in document currency before anything is written.
  if (dr != cr)
    return ToolError::input("The document does not balance: debit " + sql_money(dr) + ", credit " +
                            sql_money(cr) + ".");
  // A non-empty JOURNAL on the header takes precedence over the one derived from the posting type.
  const std::string journal = main.field("JOURNAL") >= 0 && !text_of(main.get("JOURNAL")).empty()
                                  ? text_of(main.get("JOURNAL"))
                                  : journal_of(type, input.method);
  // The local amounts are read below by the same index as the posting lines.
  auto local = home_currency_lines(db, record, lines, applied);
  if (!local) return std::move(local).error();
  // This check runs after the postings exist, so that the party, payment, tax and exchange
  // accounts are included.
  if (Status charted = check_ledger_accounts(db, lines); !charted) return charted;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto fresh = next_key(db);
    if (!fresh) return std::move(fresh).error();
    // Each ledger line gets its own fresh key.
    out.push_back(gl_insert(*fresh, lines[i], (*local)[i], document_rate(main), main, docno,
                            doc_type_of(type), key, journal, cancelled));
  }
  // Knock-offs.
  for (const auto& [table, target, amount, doc_type] : applied) {
    auto fresh = next_key(db);
    if (!fresh) return std::move(fresh).error();
    out.push_back("INSERT INTO " + knock_off_table(type) +
                  " (KOKEY, FROMDOCTYPE, FROMDOCKEY, TODOCTYPE, TODOCKEY, KODATE, KOAMT, "
                  "LOCALKOAMT) VALUES (" +
                  std::to_string(*fresh) + ", " + sql_text(doc_type_of(type)) + ", " +
                  std::to_string(key) + ", " + sql_text(doc_type) + ", " + std::to_string(target) +
                  ", " + sql_literal(main.get("DOCDATE"), {"DOCDATE", ColumnKind::kDate, 0}) +
                  ", " + sql_money(amount) + ", " +
                  sql_money(local_amount(amount, document_rate(main))) + ")");
    // A cancelled document records its knock-offs but adds nothing to the targets' PAYMENTAMT,
    // matching take_out, which reverses none for it.
    if (!cancelled) {
      out.push_back("UPDATE " + table + " SET PAYMENTAMT = PAYMENTAMT + " + sql_money(amount) +
                    " WHERE DOCKEY = " + std::to_string(target));
    }
  }
  // Stock.
  if (type.moves_stock && !cancelled && detail != nullptr) {
    for (std::size_t row = 0; row < detail->rows.size(); ++row) {
      const std::string item = text_of(detail->get(row, "ITEMCODE"));
      if (item.empty()) continue;
      const std::int64_t qty = units_of(detail->get(row, "QTY"), 4) * type.stock_sign;
      out.push_back("UPDATE ST_ITEM SET BALSQTY = BALSQTY + " +
                    std::get<std::string>(numeric_value(qty, 4)) +
                    " WHERE STOCKCONTROL = TRUE AND CODE = " + sql_text(item));
    }
  }
  const std::string code = text_of(main.get("CODE"));
  refresh_outstanding(out, type.party, code);
  // When the party has changed, the previous party's OUTSTANDING is recomputed as well.
  if (!stored.code.empty() && stored.code != code)
    refresh_outstanding(out, type.party, stored.code);
  if (Status checked = db.execute(out); !checked) return checked;
  // The saved record is loaded again so the object shows the stored values and keys.
  auto loaded = load_by_key(record, Value{key});
  if (!loaded) return std::move(loaded).error();
  return Ok{};
}

Status delete_document(BizRecord& record, Database& db) {
  const BizType& type = record.type;
  const auto* key = std::get_if<std::int64_t>(&record.main().get("DOCKEY"));
  if (key == nullptr) return ToolError::input("The record has no key.");
  auto read = read_stored(db, type, *key);
  if (!read) return std::move(read).error();
  const Stored stored = std::move(*read);
  if (!stored.exists) return ToolError::input("The record was deleted by another user.");
  if (Status checked = refuse_posted_elsewhere(db, type, *key); !checked) return checked;
  auto others = knocked_off_by_others(db, type, *key);
  if (!others) return std::move(others).error();
  if (*others) {
    return ToolError::input("Document " + stored.docno +
                            " has been knocked off by other documents and can't be deleted.");
  }
  // A document that later documents took lines from can't be deleted.
  auto later = transferred_to(db, *key);
  if (auto* docno = std::get_if<std::string>(&later)) {
    return ToolError::input("Document " + stored.docno + " was transferred to " + *docno +
                            " and can't be deleted.");
  }
  Statements out;
  take_out(out, type, *key, stored);
  // Besides what take_out removes, the ledger copy's header row and the document's own header row
  // are deleted.
  if (!type.ledger_table.empty()) {
    out.push_back("DELETE FROM " + std::string(type.ledger_table) +
                  " WHERE DOCKEY = " + std::to_string(*key));
  }
  out.push_back("DELETE FROM " + std::string(type.table) +
                " WHERE DOCKEY = " + std::to_string(*key));
  // OUTSTANDING is recomputed for the stored party after its ledger lines are gone.
  refresh_outstanding(out, type.party, stored.code);
  if (Status checked = db.execute(out); !checked) return checked;
  // After a delete, the object is left closed and empty.
  clear_sections(record);
  record.mode = RecordMode::kClosed;
  return Ok{};
}

}  // namespace tallyra::sim

namespace tallyra::sim {

Status save_record(BizRecord& record) {
  // Only a record in insert or edit mode can be saved.
  if (!record.changing()) return ToolError::input("The record is not being edited.");
  auto reached = record.database();
  if (!reached) return std::move(reached).error();
  Database& db = **reached;
  // A refused save leaves the record as it was filled, without the number or keys it was given.
  const std::vector<Section> filled = record.sections;
  // Only a document numbered by the "<<New>>" placeholder is retried, since only then does the
  // save choose the number.
  const bool numbered_here = text_of(record.main().get("DOCNO")) == "<<New>>";
  auto save = [&] {
    return record.type.family == BizFamily::kDocument ? save_document(record, db)
                                                      : save_master(record, db);
  };
  Status saved = save();
  // Another process took the number first: the next free one is taken.
  for (int attempt = 1;
       !saved && numbered_here && collided(saved.error()) && attempt < kSaveAttempts; ++attempt) {
    // Each retry starts from the filled copy, so DOCNO is "<<New>>" again and a fresh number is
    // drawn; there are at most kSaveAttempts saves in all.
    record.sections = filled;
    saved = save();
  }
  if (saved) return saved;
  // The refusal is worked out before the record is restored, so collision_refusal receives the
  // record as the failed save left it.
  ToolError refusal = collision_refusal(record, saved.error());
  record.sections = filled;
  return refusal;
}

Status delete_record(BizRecord& record) {
  // A record can be deleted only when it is open and has a main row; the type's family then picks
  // document or master deletion.
  if (record.mode == RecordMode::kClosed || record.main().rows.empty()) {
    return ToolError::input("There is no record to delete.");
  }
  auto reached = record.database();
  if (!reached) return std::move(reached).error();
  Database& db = **reached;
  return record.type.family == BizFamily::kDocument ? delete_document(record, db)
                                                    : delete_master(record, db);
}

}  // namespace tallyra::sim

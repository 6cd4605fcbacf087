/*
 * Helpers that turn a business record into SQL statements for a save: they draw keys from KEY_SEQ,
 * pick the next free document number, refuse duplicate or foreign-posted numbers, and build
 * header, line, ledger-copy and GL_TRANS rows. Reads go straight to the database through read_rows
 * and first_row, while each write is only appended to a Statements list for the caller to run.
 * Line writes store DOCKEY, SEQ and DTLKEY back into the detail section, so the record carries the
 * keys it was stored under. A ledger copy reuses the source document's DOCKEY, which is what
 * refuse_posted_elsewhere looks for.
 */
#include "sim/app/biz_save_detail.h"

#include <cstdio>

#include "sim/app/biz_currency.h"
#include "sim/app/biz_lookup.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"
#include "sim/db/numbering.h"

namespace tallyra::sim::biz_save_detail {
namespace {

bool is_null(const Value& value) { return std::holds_alternative<std::monostate>(value); }

Column date_column() { return {"DATE", ColumnKind::kDate, 0}; }

// The date a posting takes: POSTDATE, else DOCDATE.
std::string posting_date(const Section& main, std::string_view field) {
  const Value& value = main.get(field);
  return sql_literal(is_null(value) ? main.get("DOCDATE") : value, date_column());
}

}  // namespace

// Draws one value from the KEY_SEQ generator. A failed read is passed on, and an empty result
// becomes an internal error; header, line and ledger-line keys here all come from this call.
Result<std::int64_t> next_key(Database& db) {
  Result<Rows> rows = read_rows(db, "SELECT NEXT VALUE FOR KEY_SEQ FROM RDB$DATABASE");
  if (!rows) return std::move(rows).error();
  const Rows& read = *rows;
  if (read.rows.empty()) return ToolError::internal("No key");
  return std::get<std::int64_t>(read.rows.front().front());
}

// Picks the next free document number for the type and queues the SY_DOCNO change that advances
// the series; nothing is written until the caller runs the statements.
Status next_document_number(Database& db, const BizType& type, Statements& out,
                            std::string& number_out) {
  const std::string code(type.code);
  auto series = first_row(
      db, "SELECT PREFIX, NEXTNUMBER, DIGITS FROM SY_DOCNO WHERE DOCTYPE = " + sql_text(code));
  // Without a SY_DOCNO row the series starts at 1 with the type's default prefix and width, and a
  // row for it is inserted below.
  std::string prefix = number_prefix(code);
  std::int64_t number = 1;
  int digits = kNumberDigits;
  if (series) {
    prefix = text_of((*series)[0].second);
    number = std::get<std::int64_t>((*series)[1].second);
    digits = static_cast<int>(std::get<std::int64_t>((*series)[2].second));
  }
  std::string candidate;
  // Numbers already used in the type's table are skipped: with prefix IV-, 5 digits and NEXTNUMBER
  // 7, if IV-00007 exists the loop tries IV-00008 and stops at the first unused one. The width is
  // a minimum, so a longer number is written in full.
  for (;; ++number) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", digits, static_cast<long long>(number));
    candidate = prefix + text;
    auto taken = first_row(db, "SELECT DOCKEY FROM " + std::string(type.table) +
                                   " WHERE DOCNO = " + sql_text(candidate));
    if (!taken) break;
  }
  // The series moves one past the number handed out, so the next call starts there.
  if (series) {
    out.push_back("UPDATE SY_DOCNO SET NEXTNUMBER = " + std::to_string(number + 1) +
                  " WHERE DOCTYPE = " + sql_text(code));
  } else {
    out.push_back("INSERT INTO SY_DOCNO (DOCTYPE, PREFIX, NEXTNUMBER, DIGITS) VALUES (" +
                  sql_text(code) + ", " + sql_text(prefix) + ", " + std::to_string(number + 1) +
                  ", " + std::to_string(digits) + ")");
  }
  number_out = candidate;
  return Ok{};
}

// Fails when a different DOCKEY in the same table already uses the number; the record's own row is
// excluded, so re-saving an edit passes.
Status refuse_duplicate_number(Database& db, const BizType& type, const std::string& docno,
                               std::int64_t key) {
  auto taken = first_row(db, "SELECT DOCKEY FROM " + std::string(type.table) + " WHERE DOCNO = " +
                                 sql_text(docno) + " AND DOCKEY <> " + std::to_string(key));
  if (taken) return ToolError::input("Document number " + docno + " already exists.");
  return Ok{};
}

// A row with this key in a source type's table (one whose ledger_table is this type's table) means
// the record was written as that source's ledger copy, so editing it here is refused.
Status refuse_posted_elsewhere(Database& db, const BizType& type, std::int64_t key) {
  // Key 0 is a record not yet stored, which cannot have been posted from elsewhere.
  if (key == 0) return Ok{};
  for (const BizType& source : biz_types()) {
    if (source.ledger_table != type.table) continue;
    auto found = first_row(db, "SELECT DOCNO FROM " + std::string(source.table) +
                                   " WHERE DOCKEY = " + std::to_string(key));
    if (found) {
      return ToolError::input("Document " + text_of((*found)[0].second) + " was posted from " +
                              std::string(source.code) + "; change it there.");
    }
  }
  return Ok{};
}

// Builds one INSERT or UPDATE for a section row. The key column is kept out of the loop and put
// first in the INSERT column list, or into the UPDATE's WHERE clause.
void write_row(Statements& out, std::string_view table, const Section& section, std::size_t row,
               std::string_view key_column, const std::string& key_literal, bool insert) {
  std::string names;
  std::string values;
  std::string sets;
  for (std::size_t i = 0; i < section.fields.size(); ++i) {
    const Column& column = section.fields[i];
    if (column.name == key_column) continue;
    const Value& value = section.rows[row][i];
    // Pictures are kept elsewhere; "sds" fields are the application's own, never stored.
    if (column.kind == ColumnKind::kBlobBinary || column.name.starts_with("sds") ||
        section.is_nested(i)) {
      continue;
    }
    // On insert every null is left out so the column default applies; on update only numeric and
    // boolean nulls are left out.
    if (is_null(value)) {
      // Amounts and flags keep their defaults; other columns are cleared.
      if (insert || column.kind == ColumnKind::kNumeric || column.kind == ColumnKind::kBoolean) {
        continue;
      }
    }
    const std::string literal = sql_literal(value, column);
    if (insert) {
      names += ", " + column.name;
      values += ", " + literal;
    } else {
      sets += (sets.empty() ? "" : ", ") + column.name + " = " + literal;
    }
  }
  if (insert) {
    out.push_back("INSERT INTO " + std::string(table) + " (" + std::string(key_column) + names +
                  ") VALUES (" + key_literal + values + ")");
  } else if (!sets.empty()) {
    out.push_back("UPDATE " + std::string(table) + " SET " + sets + " WHERE " +
                  std::string(key_column) + " = " + key_literal);
  }
}

void write_header(Statements& out, std::string_view table, const Section& main, std::int64_t key,
                  bool insert) {
  write_row(out, table, main, main.position, "DOCKEY", std::to_string(key), insert);
}

// Queues an INSERT for every detail row under a fresh DTLKEY and records DOCKEY, SEQ and DTLKEY in
// the section. If a key cannot be drawn the error is returned, and rows already queued stay in
// out.
Status write_lines(Database& db, Statements& out, std::string_view table, Section& detail,
                   std::int64_t key) {
  for (std::size_t row = 0; row < detail.rows.size(); ++row) {
    Result<std::int64_t> fresh = next_key(db);
    if (!fresh) return std::move(fresh).error();
    detail.set(row, "DOCKEY", key);
    // Only a missing SEQ is filled, from the row's position: the third row gets 3.
    if (is_null(detail.get(row, "SEQ"))) {
      detail.set(row, "SEQ", static_cast<std::int64_t>(row + 1));
    }
    const std::int64_t line_key = *fresh;
    detail.set(row, "DTLKEY", line_key);
    write_row(out, table, detail, row, "DTLKEY", std::to_string(line_key), true);
  }
  return Ok{};
}

// Mirrors the record into the type's ledger table and that table's DTL line table under the same
// DOCKEY. Column lists come from zero-row queries; a failed query or key draw ends the copy
// without an error.
void write_ledger_copy(Database& db, Statements& out, const BizType& type, const Section& main,
                       const Section* detail, std::int64_t key, bool insert, std::int64_t applied) {
  const std::string table(type.ledger_table);
  Result<Rows> columns = read_rows(db, "SELECT * FROM " + table + " WHERE 1 = 0");
  Result<Rows> line_columns = read_rows(db, "SELECT * FROM " + table + "DTL WHERE 1 = 0");
  if (!columns || !line_columns) return;
  Section copy = section_of(table, columns->columns);
  copy.rows.emplace_back(copy.fields.size());
  // Fields are copied by matching name; PAYMENTAMT is left unset in the copy.
  for (const Column& column : copy.fields) {
    if (column.name == "PAYMENTAMT") continue;
    copy.set(column.name, main.get(column.name));
  }
  const bool customer = type.party == PartySide::kCustomer;
  copy.set("JOURNAL", std::string(customer ? "SALES" : "PURCHASE"));
  // The unapplied balance is DOCAMT less the applied amount, both in hundredths: 150.00 is 15000
  // units, less 5000 applied gives 100.00.
  if (copy.field("UNAPPLIEDAMT") >= 0) {
    copy.set("UNAPPLIEDAMT", numeric_value(units_of(main.get("DOCAMT"), 2) - applied, 2));
  }
  // Due date is the DOCDATE day number plus the TERMDAYS of the record's terms; with no matching
  // terms the offset is 0, and a non-numeric DOCDATE leaves DUEDATE as copied.
  if (copy.field("DUEDATE") >= 0) {
    const auto* day = std::get_if<double>(&main.get("DOCDATE"));
    std::int64_t days = 0;
    if (auto terms = first_row(db, "SELECT TERMDAYS FROM TERMS WHERE CODE = " +
                                       sql_text(text_of(main.get("TERMS"))))) {
      days = std::get<std::int64_t>((*terms)[0].second);
    }
    if (day) copy.set("DUEDATE", *day + static_cast<double>(days));
  }
  write_row(out, table, copy, 0, "DOCKEY", std::to_string(key), insert);
  if (detail == nullptr) return;
  Section lines = section_of(table + "DTL", line_columns->columns);
  // Copy lines are always inserted, numbered SEQ 1, 2, 3 by position whatever SEQ the source line
  // had.
  for (std::size_t row = 0; row < detail->rows.size(); ++row) {
    lines.rows.emplace_back(lines.fields.size());
    const std::size_t at = lines.rows.size() - 1;
    for (const Column& column : lines.fields)
      lines.set(at, column.name, detail->get(row, column.name));
    Result<std::int64_t> fresh = next_key(db);
    if (!fresh) return;
    const std::int64_t line_key = *fresh;
    lines.set(at, "DOCKEY", key);
    lines.set(at, "SEQ", static_cast<std::int64_t>(row + 1));
    write_row(out, lines.name, lines, at, "DTLKEY", std::to_string(line_key), true);
  }
}

// Collects what the posting needs from the record: party, description, payment method, total and
// one entry per detail line, with amounts as integer units of two decimals.
PostingInput posting_input(Database& db, BizRecord& record) {
  const Section& main = record.main();
  PostingInput in;
  in.kind = record.type.posting;
  in.side = record.type.party;
  in.party = text_of(main.get("CODE"));
  in.party_name = text_of(main.get("COMPANYNAME"));
  // A missing party name is read from the party's table; a type with no party side skips the
  // lookup.
  if (in.party_name.empty() && record.type.party != PartySide::kNone) {
    if (auto party =
            first_row(db, "SELECT COMPANYNAME FROM " + std::string(party_table(record.type.party)) +
                              " WHERE CODE = " + sql_text(in.party))) {
      in.party_name = text_of((*party)[0].second);
    }
  }
  in.description = text_of(main.get("DESCRIPTION"));
  in.method = text_of(main.get("PAYMENTMETHOD"));
  in.total = units_of(main.get("DOCAMT"), 2);
  if (const Section* detail = record.section(kDetailSection)) {
    for (std::size_t row = 0; row < detail->rows.size(); ++row) {
      PostingLineInput line;
      // A line's account comes from ACCOUNT when the section has that column, otherwise from CODE.
      line.account = text_of(detail->get(row, detail->field("ACCOUNT") >= 0 ? "ACCOUNT" : "CODE"));
      line.description = text_of(detail->get(row, "DESCRIPTION"));
      line.amount = units_of(detail->get(row, "AMOUNT"), 2);
      line.tax = units_of(detail->get(row, "TAXAMT"), 2);
      line.dr = units_of(detail->get(row, "DR"), 2);
      line.cr = units_of(detail->get(row, "CR"), 2);
      const std::string tax = text_of(detail->get(row, "TAX"));
      // A tax account is looked up only for a line with nonzero tax and a tax code; otherwise it
      // keeps its default.
      if (line.tax != 0 && !tax.empty()) {
        if (auto info = find_tax(db, tax)) line.tax_account = info->account;
      }
      in.lines.push_back(std::move(line));
    }
  }
  return in;
}

// Builds the GL_TRANS insert for one ledger line: line gives the amounts in the document's
// currency and local the same line in local currency, with the rate written at eight decimals.
// POSTDATE and TAXDATE each fall back to DOCDATE, REF1 holds the document number and PROJECT is
// always '----'.
std::string gl_insert(std::int64_t line_key, const LedgerLine& line, const LedgerLine& local,
                      std::int64_t rate, const Section& main, const std::string& docno,
                      std::string_view doc_type, std::int64_t doc_key, const std::string& journal,
                      bool cancelled) {
  const std::string currency = currency_of(text_of(main.get("CURRENCYCODE")));
  return "INSERT INTO GL_TRANS (DOCKEY, CODE, POSTDATE, TAXDATE, REF1, FROMDOCTYPE, FROMDOCKEY, "
         "JOURNAL, DESCRIPTION, PROJECT, CURRENCYCODE, CURRENCYRATE, DR, CR, LOCALDR, LOCALCR, "
         "CANCELLED) VALUES (" +
         std::to_string(line_key) + ", " + sql_text(line.code) + ", " +
         posting_date(main, "POSTDATE") + ", " + posting_date(main, "TAXDATE") + ", " +
         sql_text(docno) + ", " + sql_text(doc_type) + ", " + std::to_string(doc_key) + ", " +
         sql_text(journal) + ", " + sql_text(line.description) + ", '----', " + sql_text(currency) +
         ", " + std::get<std::string>(numeric_value(rate, 8)) + ", " + sql_money(line.dr) + ", " +
         sql_money(line.cr) + ", " + sql_money(local.dr) + ", " + sql_money(local.cr) + ", " +
         (cancelled ? "TRUE" : "FALSE") + ")";
}

}  // namespace tallyra::sim::biz_save_detail

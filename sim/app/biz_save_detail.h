// What the files that save records share: statement building, numbers, keys and checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "sim/app/biz_record.h"
#include "sim/db/posting_rules.h"

namespace tallyra::sim::biz_save_detail {

using Statements = std::vector<std::string>;

// A fresh key from the company's key sequence.
Result<std::int64_t> next_key(Database& db);
// The next free number of the type's series; the statement that moves the series on is added.
Status next_document_number(Database& db, const BizType& type, Statements& out,
                            std::string& number);
Status refuse_duplicate_number(Database& db, const BizType& type, const std::string& docno,
                               std::int64_t key);
// A receivable or payable that a sales or purchase document posted is changed only there.
Status refuse_posted_elsewhere(Database& db, const BizType& type, std::int64_t key);

// INSERT (or UPDATE by `key_column`) of a section's current row into `table`.
void write_row(Statements& out, std::string_view table, const Section& section, std::size_t row,
               std::string_view key_column, const std::string& key_literal, bool insert);
void write_header(Statements& out, std::string_view table, const Section& main, std::int64_t key,
                  bool insert);
// Every line with a fresh DTLKEY.
Status write_lines(Database& db, Statements& out, std::string_view table, Section& detail,
                   std::int64_t key);
// The receivable or payable of a sales or purchase document; `applied` is what the document
// knocks off (a credit note's unapplied amount is the rest).
void write_ledger_copy(Database& db, Statements& out, const BizType& type, const Section& main,
                       const Section* detail, std::int64_t key, bool insert, std::int64_t applied);
PostingInput posting_input(Database& db, BizRecord& record);
// One ledger line: `line` in the document's currency, `local` in the company's at `rate`.
std::string gl_insert(std::int64_t line_key, const LedgerLine& line, const LedgerLine& local,
                      std::int64_t rate, const Section& main, const std::string& docno,
                      std::string_view doc_type, std::int64_t doc_key, const std::string& journal,
                      bool cancelled);

}  // namespace tallyra::sim::biz_save_detail

namespace tallyra::sim {

Status save_document(BizRecord& record, Database& db);
Status delete_document(BizRecord& record, Database& db);
Status save_master(BizRecord& record, Database& db);
Status delete_master(BizRecord& record, Database& db);

}  // namespace tallyra::sim

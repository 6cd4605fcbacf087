/*
 * Keeps copied document lines within what is left of the line they came from. source_of reads a
 * row's FROMDOCTYPE, FROMDTLKEY and FROMDOCKEY. left_of starts from the source line's quantity,
 * subtracts what the uncancelled lines of the module's other documents took from it, then
 * subtracts this record's earlier rows copied from the same line. limit_transferred_quantity cuts
 * one row's QTY to that figure, and drop_lines_with_nothing_left removes exhausted rows before a
 * save; quantities are compared as integers in units of 0.0001.
 */
#include "sim/app/biz_transfer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/app/biz_lookup.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {
namespace {

struct SourceLine {
  std::string type;  // FROMDOCTYPE: QT, SO, DO, PQ, PO, GR
  std::int64_t doc_key = 0;
  std::int64_t line_key = 0;
};

std::optional<SourceLine> source_of(const Section& detail, std::size_t row) {
  // A line section without a FROMDTLKEY field holds no copied lines.
  if (detail.field("FROMDTLKEY") < 0) return std::nullopt;
  const auto* line = std::get_if<std::int64_t>(&detail.get(row, "FROMDTLKEY"));
  const std::string type = text_of(detail.get(row, "FROMDOCTYPE"));
  // A type names a table: letters only (the save's checks refuse the rest).
  const bool letters = !type.empty() && std::all_of(type.begin(), type.end(),
                                                    [](char c) { return c >= 'A' && c <= 'Z'; });
  // A row without an integer FROMDTLKEY, or whose type is not all capital letters, counts as not
  // copied; a missing FROMDOCKEY becomes 0.
  if (line == nullptr || !letters) return std::nullopt;
  const auto* doc = std::get_if<std::int64_t>(&detail.get(row, "FROMDOCKEY"));
  return SourceLine{type, doc != nullptr ? *doc : 0, *line};
}

// SL_ or PH_: the module whose documents transfer into each other.
std::string module_of(const BizRecord& record) {
  // The first three characters: SL_IV gives SL_, so a source type SO is read from SL_SODTL.
  return std::string(record.type.code.substr(0, 3));
}

std::int64_t own_key(BizRecord& record) {
  const auto* key = std::get_if<std::int64_t>(&record.main().get("DOCKEY"));
  // Only a stored record in edit mode excludes its own key; otherwise 0 is used, and the filter
  // then excludes only headers keyed 0.
  return record.mode == RecordMode::kEdit && key != nullptr ? *key : 0;
}

// What is left of the source line for row `row`: its quantity less what the stored documents
// other than this one took (cancelled ones take nothing) and what the earlier lines of this one
// take. In units of 0.0001; nothing when the source line is not found (the save's checks say so).
std::optional<std::int64_t> left_of(BizRecord& record, Database& database, const Section& detail,
                                    std::size_t row, const SourceLine& source) {
  const std::string module = module_of(record);
  auto line = first_row(database, "SELECT QTY FROM " + module + source.type +
                                      "DTL WHERE DTLKEY = " + std::to_string(source.line_key));
  if (!line) return std::nullopt;
  // Four decimals as integer units: a quantity of 2.5 is 25000.
  std::int64_t left = units_of((*line)[0].second, 4);
  std::string taken;
  // Every document type of the same module that has a line table adds its lines to one UNION ALL
  // query.
  for (const BizType& type : biz_types()) {
    if (type.family != BizFamily::kDocument || type.detail.empty() ||
        !type.code.starts_with(module)) {
      continue;
    }
    taken += std::string(taken.empty() ? "" : " UNION ALL ") + "SELECT d.QTY FROM " +
             std::string(type.detail) + " d JOIN " + std::string(type.table) +
             " h ON h.DOCKEY = d.DOCKEY WHERE h.CANCELLED = FALSE AND d.FROMDOCTYPE = " +
             sql_text(source.type) + " AND d.FROMDTLKEY = " + std::to_string(source.line_key) +
             " AND h.DOCKEY <> " + std::to_string(own_key(record));
  }
  // COALESCE makes no matching line count as 0; when the query yields no row, nothing is
  // subtracted.
  if (auto sum = first_row(database, "SELECT COALESCE(SUM(QTY), 0) FROM (" + taken + ")")) {
    left -= units_of((*sum)[0].second, 4);
  }
  // Earlier rows copied from the same source line share its quantity: with 10 on the source, 4
  // taken elsewhere and 3 on row 0, row 1 has 3 left.
  for (std::size_t earlier = 0; earlier < row; ++earlier) {
    auto other = source_of(detail, earlier);
    if (other && other->type == source.type && other->line_key == source.line_key) {
      left -= units_of(detail.get(earlier, "QTY"), 4);
    }
  }
  return left;
}

}  // namespace

void limit_transferred_quantity(BizRecord& record, Database& database, Section& detail,
                                std::size_t row) {
  auto source = source_of(detail, row);
  if (!source) return;
  const std::optional<std::int64_t> left = left_of(record, database, detail, row, *source);
  if (left && units_of(detail.get(row, "QTY"), 4) > *left) {
    // Only a QTY above what is left is cut; a negative remainder cuts it to 0.
    detail.set(row, "QTY", numeric_value(*left > 0 ? *left : 0, 4));
  }
}

Status drop_lines_with_nothing_left(BizRecord& record, Database& database) {
  Section* detail = record.section(kDetailSection);
  if (detail == nullptr || detail->field("FROMDTLKEY") < 0) return Ok{};
  std::optional<SourceLine> dropped;
  // The row index advances only when the row is kept, because erasing moves the next row into the
  // same index.
  for (std::size_t row = 0; row < detail->rows.size();) {
    auto source = source_of(*detail, row);
    const std::optional<std::int64_t> left =
        source ? left_of(record, database, *detail, row, *source) : std::nullopt;
    if (left && *left <= 0) {
      // The first dropped source is kept to name its document in the refusal.
      if (!dropped) dropped = source;
      detail->rows.erase(detail->rows.begin() + static_cast<std::ptrdiff_t>(row));
      detail->position = 0;
      continue;
    }
    ++row;
  }
  // The save is refused only when some row was dropped and none remain.
  if (!dropped || !detail->rows.empty()) return Ok{};
  std::string docno = dropped->type;
  // When the source header is not found, the message names the type letters instead of a number.
  if (auto head = first_row(database, "SELECT DOCNO FROM " + module_of(record) + dropped->type +
                                          " WHERE DOCKEY = " + std::to_string(dropped->doc_key))) {
    docno = text_of((*head)[0].second);
  }
  return ToolError::input("Nothing is left to transfer from " + docno + ".");
}

}  // namespace tallyra::sim

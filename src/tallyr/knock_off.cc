/*
 * Reads every row of the knock-off section into memory, matches each request against those copies,
 * and only then walks the section again to mark the chosen rows. A refusal or an unmatched number
 * therefore returns before any row is edited. The second pass finds rows again by position, so it
 * depends on First and Next giving the same order both times.
 */
#include "tallyr/knock_off.h"

#include <cstddef>
#include <utility>

#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

using platform::Variant;

struct Row {
  std::string number;
  // Upper-cased once per row, so that each request compares against the row without folding its
  // case again.
  std::string upper_number;
  std::string upper_type;
};

Result<std::string> field_text(platform::ComObject& section, std::string_view name) {
  Result<platform::ComRef> field = find_field(section, name);
  if (!field) return std::move(field).error();
  return get_string(**field, "AsString");
}

Result<std::vector<Row>> read_rows(platform::ComObject& section) {
  std::vector<Row> rows;
  // Eof is checked before each row is read, so an empty section gives no rows.
  if (Status done = call_method(section, "First"); !done) return std::move(done).error();
  for (;;) {
    Result<bool> end = get_bool(section, "Eof");
    if (!end) return std::move(end).error();
    if (*end) return rows;
    Result<std::string> number = field_text(section, "DOCNO");
    if (!number) return std::move(number).error();
    Result<std::string> type = field_text(section, "DOCTYPE");
    if (!type) return std::move(type).error();
    std::string upper = text::to_upper(*number);
    rows.push_back(Row{std::move(*number), std::move(upper), text::to_upper(*type)});
    if (Status done = call_method(section, "Next"); !done) return std::move(done).error();
  }
}

constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

// The row a request takes, kNoRow for none, or the refusal of several rows differing in case.
Result<std::size_t> match(const std::vector<Row>& rows, const KnockOffRequest& request) {
  const std::string upper_type =
      request.doc_type ? text::to_upper(*request.doc_type) : std::string();
  const std::string upper_number = text::to_upper(request.doc_no);
  std::vector<std::size_t> folded;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (request.doc_type && rows[i].upper_type != upper_type) continue;
    if (rows[i].number == request.doc_no) return i;
    if (rows[i].upper_number == upper_number) folded.push_back(i);
  }
  // The one row that matches apart from letter case is taken only when no exact match exists; two
  // or more such rows are refused with their stored numbers.
  if (folded.empty()) return kNoRow;
  if (folded.size() == 1) return folded.front();
  std::string names;
  for (const std::size_t i : folded) names += (names.empty() ? "" : ", ") + rows[i].number;
  return ToolError::input("Several documents match " + request.doc_no +
                          " without regard to letter case: " + names +
                          ". Give the number exactly as it is stored.");
}

// Edit comes before the field puts and Post after them; any failure returns at once, without Post.
Status mark_row(platform::ComObject& section, double amount) {
  if (Status done = call_method(section, "Edit"); !done) return done;
  if (Status done = set_field(section, "KOAMT", Variant::r8(amount)); !done) return done;
  if (Status done = set_field(section, "KNOCKOFF", Variant::boolean(true)); !done) return done;
  return call_method(section, "Post");
}

}  // namespace

Result<std::vector<std::string>> mark_knock_off(platform::ComObject& section,
                                                const std::vector<KnockOffRequest>& requests) {
  Result<std::vector<Row>> rows = read_rows(section);
  if (!rows) return std::move(rows).error();
  // The amount of each row taken, by row; the requests that took none.
  std::vector<std::optional<double>> taken(rows->size());
  std::vector<std::string> unmatched;
  for (const KnockOffRequest& request : requests) {
    Result<std::size_t> row = match(*rows, request);
    if (!row) return std::move(row).error();
    if (*row == kNoRow) {
      unmatched.push_back(request.doc_no);
      continue;
    }
    if (taken[*row]) {
      return ToolError::input((*rows)[*row].number +
                              " is named more than once in the knock-off. Name each document "
                              "once.");
    }
    taken[*row] = request.amount;
  }
  // Any unmatched number stops the call here, before the section is written.
  if (!unmatched.empty()) return unmatched;

  if (Status done = call_method(section, "First"); !done) return std::move(done).error();
  // Every request took a different row, so this also counts the rows to mark; the loop stops after
  // the last one and makes no further Next calls.
  std::size_t left = requests.size();
  for (std::size_t i = 0; i < taken.size() && left > 0; ++i) {
    // Next is called only from the second row onward, which keeps the cursor on row i.
    if (i > 0) {
      if (Status done = call_method(section, "Next"); !done) return std::move(done).error();
    }
    if (!taken[i]) continue;
    if (Status done = mark_row(section, *taken[i]); !done) return std::move(done).error();
    --left;
  }
  return unmatched;
}

}  // namespace tallyra

// Running a SELECT through the application's database manager.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "tallyr/app_slot.h"
#include "tallyr/com_worker.h"

namespace tallyra {

// The result of one SELECT.
struct QueryResult {
  // Every field's name in field order; a name that an earlier field already has is numbered
  // (NAME_2, NAME_3, ...) so that every field keeps its value (see column_names.h).
  std::vector<std::string> columns;
  std::vector<std::string> renamed_columns;  // the numbered names, in field order
  // One object per row read, one key per column in column order.
  std::vector<Json> rows;
  std::uint64_t row_count = 0;  // the number of rows
  // Reading stopped with rows left: at the row limit, at the time budget, or because the job's
  // request was withdrawn.
  bool truncated = false;
  // The note saying that the time budget cut the reading short; empty otherwise.
  std::string time_limit_note;
};

// {"columns":[...],"rows":[...],"row_count":n,"truncated":b}, keys in this order, and "note" after
// them when there is one (`query_result_note`).
Json query_result_to_json(QueryResult result);

// The note of a result: the note on numbered column names, then the time-limit note, joined by a
// blank; empty when there is neither.
std::string query_result_note(const std::vector<std::string>& renamed_columns,
                              const std::string& time_limit_note);

// The row limit of every SELECT: 0 counts as 1, more than 5000 as 5000.
std::uint32_t clamp_row_limit(std::uint64_t limit);

// Runs `sql` through DBManager.NewDataSet on the application and reads at most `limit` rows (the
// limit used as it is). Runs on the COM worker thread, inside a job. The limit is tested after Eof
// and before a row is read, so a dataset of exactly `limit` rows is not truncated and the values
// of a row beyond the limit are never read. Before each row it also stops, `truncated`, when the
// job was told to stop, or, once a row was read, when the read budget (counted from the
// statement's start) is spent, which adds the time-limit note. The statement's own start (up to
// its first row) cannot be cut short. Any failure ends it with that error.
Result<QueryResult> execute_select(platform::ComObject& app, std::string_view sql,
                                   std::uint32_t limit);

// How a SELECT written straight as text ended. `unwritable` is the JSON library's reason when a
// value could not be written as JSON text (text that is not UTF-8); the text is then unusable.
struct SelectText {
  std::uint64_t row_count = 0;
  bool truncated = false;
  std::optional<std::string> unwritable;
};

// As `execute_select`, but the result is appended to `out` as the compact JSON text of
// `query_result_to_json`'s object, byte for byte, while the rows are read: as plain JSON, or with
// `in_string` as the contents of a JSON string (escaped once more), without a JSON value per row.
Result<SelectText> execute_select_text(platform::ComObject& app, std::string_view sql,
                                       std::uint32_t limit, std::string& out, bool in_string);

// The body of the SELECT job: `execute_select` inside `with_app`.
Result<QueryResult> run_select_job(AppSlot& slot, const std::string& sql, std::uint32_t limit);

// Clamps the limit and runs the SELECT as one job on the COM worker; the awaiting task is
// suspended meanwhile. Pass the SQL as a named string moved in, not as a temporary made inside
// the co_await expression (see run_on_com_thread.h).
asio::awaitable<Result<QueryResult>> run_select(const ComWorker& worker, std::string sql,
                                                std::uint64_t limit);

}  // namespace tallyra

#include "tallyr/select.h"

#include <chrono>
#include <utility>

#include "tallyr/job_control.h"
#include "tallyr/member_calls.h"
#include "tallyr/read_budget.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/variant_json.h"
#include "tallyr/with_app.h"

namespace tallyra {
namespace {

constexpr std::uint32_t kMaxRows = 5000;

struct Column {
  std::string name;
  std::int32_t data_type = 0;
  platform::ComRef field;
};

Result<std::vector<Column>> read_columns(platform::ComObject& dataset) {
  Result<platform::ComRef> fields = get_object(dataset, "Fields");
  if (!fields) return std::move(fields).error();
  Result<std::int32_t> count = get_i32(**fields, "Count");
  if (!count) return std::move(count).error();

  std::vector<Column> columns;
  for (std::int32_t index = 0; index < *count; ++index) {
    Result<platform::ComRef> field = get_object(**fields, "Items", {platform::Variant::i4(index)});
    if (!field) return std::move(field).error();
    Result<std::string> name = get_string(**field, "FieldName");
    if (!name) return std::move(name).error();
    Result<std::int32_t> data_type = get_i32(**field, "DataType");
    if (!data_type) return std::move(data_type).error();
    columns.push_back(Column{std::move(*name), *data_type, std::move(*field)});
  }
  return columns;
}

Result<Json> read_row(const std::vector<Column>& columns) {
  Json row = object_with_capacity(columns.size());
  for (const Column& column : columns) {
    Result<platform::Variant> value =
        invoke(*column.field, "Value", platform::kDispatchMethodOrGet);
    if (!value) return std::move(value).error();
    // A repeated name keeps its first position and takes the later value.
    row[column.name] = field_value_to_json(*value, column.data_type);
  }
  return row;
}

}  // namespace

Json query_result_to_json(QueryResult result) {
  Json json = object_with_capacity(4);
  json["columns"] = std::move(result.columns);
  json["rows"] = Json::array_t(std::make_move_iterator(result.rows.begin()),
                               std::make_move_iterator(result.rows.end()));
  json["row_count"] = result.row_count;
  json["truncated"] = result.truncated;
  if (!result.time_limit_note.empty()) json["note"] = std::move(result.time_limit_note);
  return json;
}

std::uint32_t clamp_row_limit(std::uint64_t limit) {
  if (limit == 0) return 1;
  if (limit > kMaxRows) return kMaxRows;
  return static_cast<std::uint32_t>(limit);
}

Result<QueryResult> execute_select(platform::ComObject& app, std::string_view sql,
                                   std::uint32_t limit) {
  const std::chrono::milliseconds budget = read_budget();
  const auto deadline = std::chrono::steady_clock::now() + budget;
  Result<platform::ComRef> dataset = [&]() -> Result<platform::ComRef> {
    Result<platform::ComRef> manager = get_object(app, "DBManager");
    if (!manager) return std::move(manager).error();
    return get_object(**manager, "NewDataSet", {platform::Variant::bstr_utf8(sql)});
  }();
  if (!dataset) return std::move(dataset).error();

  Result<std::vector<Column>> columns = read_columns(**dataset);
  if (!columns) return std::move(columns).error();
  QueryResult result;
  for (const Column& column : *columns) result.columns.push_back(column.name);

  if (Status first = call_method(**dataset, "First"); !first) return std::move(first).error();
  for (;;) {
    Result<bool> eof = get_bool(**dataset, "Eof");
    if (!eof) return std::move(eof).error();
    if (*eof) break;
    if (result.rows.size() >= limit || job_stop_requested()) {
      result.truncated = true;
      break;
    }
    // The first row is always read: by then the statement's start has taken what it took.
    if (!result.rows.empty() && std::chrono::steady_clock::now() >= deadline) {
      result.truncated = true;
      result.time_limit_note = read_budget_note(budget);
      break;
    }
    Result<Json> row = read_row(*columns);
    if (!row) return std::move(row).error();
    result.rows.push_back(std::move(*row));
    if (Status next = call_method(**dataset, "Next"); !next) return std::move(next).error();
  }
  result.row_count = result.rows.size();
  return result;
}

Result<QueryResult> run_select_job(AppSlot& slot, const std::string& sql, std::uint32_t limit) {
  return with_app(slot, [&](platform::ComObject& app) { return execute_select(app, sql, limit); });
}

asio::awaitable<Result<QueryResult>> run_select(const ComWorker& worker, std::string sql,
                                                std::uint64_t limit) {
  const std::uint32_t clamped = clamp_row_limit(limit);
  return run_on_com_thread(
      worker,
      [sql = std::move(sql), clamped](AppSlot& slot) { return run_select_job(slot, sql, clamped); },
      asio::use_awaitable);
}

}  // namespace tallyra

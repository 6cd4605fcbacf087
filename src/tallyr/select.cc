#include "tallyr/select.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "tallyr/column_names.h"
#include "tallyr/job_control.h"
#include "tallyr/member_calls.h"
#include "tallyr/read_budget.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/variant_json.h"
#include "tallyr/with_app.h"
#include "text/json_text.h"

namespace tallyra {
namespace {

constexpr std::uint32_t kMaxRows = 5000;

// One field of the open dataset, held for the whole statement with the identifier of its Value.
struct Column {
  std::int32_t data_type = 0;
  platform::ComRef field;
  HeldMember value{"Value"};
};

struct Columns {
  ColumnNames names;
  std::vector<Column> fields;
};

Result<Columns> read_columns(platform::ComObject& dataset) {
  Result<platform::ComRef> fields = get_object(dataset, "Fields");
  if (!fields) return std::move(fields).error();
  Result<std::int32_t> count = get_i32(**fields, "Count");
  if (!count) return std::move(count).error();

  std::vector<std::string> names;
  Columns columns;
  for (std::int32_t index = 0; index < *count; ++index) {
    Result<platform::ComRef> field = get_object(**fields, "Items", {platform::Variant::i4(index)});
    if (!field) return std::move(field).error();
    Result<std::string> name = get_string(**field, "FieldName");
    if (!name) return std::move(name).error();
    Result<std::int32_t> data_type = get_i32(**field, "DataType");
    if (!data_type) return std::move(data_type).error();
    names.push_back(std::move(*name));
    Column& column = columns.fields.emplace_back();
    column.data_type = *data_type;
    column.field = std::move(*field);
  }
  columns.names = unique_column_names(std::move(names));
  return columns;
}

// How reading ended.
struct SelectEnd {
  std::uint64_t row_count = 0;
  bool truncated = false;
  std::string time_limit_note;
};

// Runs the SELECT and hands its columns, then each row's values in field order, to `sink`:
// `sink.columns(const ColumnNames&)`, then per row `sink.begin_row()`,
// `sink.cell(index, const Variant&, data_type)` for each field and `sink.end_row()`. The dataset's
// Eof and Next and each field's Value are looked up once for the statement: the objects are the
// same from its first row to its last.
template <typename Sink>
Result<SelectEnd> run_statement(platform::ComObject& app, std::string_view sql, std::uint32_t limit,
                                Sink& sink) {
  const std::chrono::milliseconds budget = read_budget();
  const auto deadline = std::chrono::steady_clock::now() + budget;
  Result<platform::ComRef> dataset = [&]() -> Result<platform::ComRef> {
    Result<platform::ComRef> manager = get_object(app, "DBManager");
    if (!manager) return std::move(manager).error();
    return get_object(**manager, "NewDataSet", {platform::Variant::bstr_utf8(sql)});
  }();
  if (!dataset) return std::move(dataset).error();

  Result<Columns> columns = read_columns(**dataset);
  if (!columns) return std::move(columns).error();
  sink.columns(columns->names);

  if (Status first = call_method(**dataset, "First"); !first) return std::move(first).error();
  HeldMember eof_member("Eof");
  HeldMember next_member("Next");
  SelectEnd end;
  for (;;) {
    Result<bool> eof = eof_member.get_bool(**dataset);
    if (!eof) return std::move(eof).error();
    if (*eof) break;
    if (end.row_count >= limit || job_stop_requested()) {
      end.truncated = true;
      break;
    }
    // The first row is always read: by then the statement's start has taken what it took.
    if (end.row_count > 0 && std::chrono::steady_clock::now() >= deadline) {
      end.truncated = true;
      end.time_limit_note = read_budget_note(budget);
      break;
    }
    sink.begin_row();
    for (std::size_t i = 0; i < columns->fields.size(); ++i) {
      Column& column = columns->fields[i];
      Result<const platform::Variant*> value = column.value.read(*column.field);
      if (!value) return std::move(value).error();
      sink.cell(i, **value, column.data_type);
    }
    sink.end_row();
    ++end.row_count;
    if (Status next = next_member.call_method(**dataset); !next) return std::move(next).error();
  }
  return end;
}

// Collects the rows as JSON objects.
class RowsSink {
 public:
  explicit RowsSink(QueryResult& result) : result_(result) {}

  void columns(const ColumnNames& names) {
    result_.columns = names.names;
    result_.renamed_columns = names.renamed;
  }
  void begin_row() { row_ = object_with_capacity(result_.columns.size()); }
  void cell(std::size_t index, const platform::Variant& value, std::int32_t data_type) {
    // The names are unique, so each value is a new member in field order.
    row_.get_ref<Json::object_t&>().emplace_back(result_.columns[index],
                                                 field_value_to_json(value, data_type));
  }
  void end_row() { result_.rows.push_back(std::move(row_)); }

 private:
  QueryResult& result_;
  Json row_;
};

// Writes the rows straight as JSON text; after a value that cannot be written, writes nothing.
// Each column's key is written out once, and after the first row the text makes room for as many
// more rows of that size as the limit allows, so that a large result is not copied as it grows.
class TextSink {
 public:
  TextSink(text::JsonTextWriter& writer, std::uint32_t limit) : writer_(writer), limit_(limit) {}

  void columns(const ColumnNames& names) {
    names_ = names.names;
    renamed_ = names.renamed;
    writer_.punct("{");
    writer_.key("columns");
    writer_.punct("[");
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (i > 0) writer_.punct(",");
      writer_.string(names_[i]);
    }
    writer_.punct("],");
    writer_.key("rows");
    writer_.punct("[");
    keys_.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) {
      std::string key = i > 0 ? "," : "";
      bool writable = false;
      {
        text::JsonTextWriter key_writer(key, writer_.in_string());
        key_writer.key(names_[i]);
        writable = !key_writer.failure();
      }
      // A name that cannot be written is written (and fails) at each row, as any value.
      keys_.push_back(writable ? std::optional(std::move(key)) : std::nullopt);
    }
  }
  void begin_row() {
    row_start_ = writer_.size();
    writer_.punct(first_row_ ? "{" : ",{");
  }
  void cell(std::size_t index, const platform::Variant& value, std::int32_t data_type) {
    if (keys_[index]) {
      writer_.punct(*keys_[index]);
    } else {
      if (index > 0) writer_.punct(",");
      writer_.key(names_[index]);
    }
    write_field_value(writer_, value, data_type, scratch_);
  }
  void end_row() {
    writer_.punct("}");
    if (first_row_) reserve_rows(writer_.size() - row_start_);
    first_row_ = false;
  }

  const std::vector<std::string>& renamed() const { return renamed_; }

 private:
  // Room for the rows the limit still allows at the first row's size and a quarter more (rows
  // differ), up to 16 MiB; beyond that the text grows as it needs.
  void reserve_rows(std::size_t row_size) {
    constexpr std::size_t kMaxReserve = std::size_t{16} << 20;
    const std::size_t rows = limit_ > 0 ? limit_ - 1 : 0;
    if (row_size == 0 || rows == 0) return;
    const std::size_t room = std::min(kMaxReserve, row_size * rows / 4 * 5);
    writer_.reserve(room);
  }

  text::JsonTextWriter& writer_;
  std::uint32_t limit_;
  std::vector<std::string> names_;
  std::vector<std::string> renamed_;
  std::vector<std::optional<std::string>> keys_;  // each column's comma, name and colon
  std::string scratch_;
  std::size_t row_start_ = 0;
  bool first_row_ = true;
};

}  // namespace

std::string query_result_note(const std::vector<std::string>& renamed_columns,
                              const std::string& time_limit_note) {
  std::string note;
  if (!renamed_columns.empty()) note = renamed_columns_note(renamed_columns);
  if (!time_limit_note.empty()) {
    if (!note.empty()) note += ' ';
    note += time_limit_note;
  }
  return note;
}

Json query_result_to_json(QueryResult result) {
  Json json = object_with_capacity(5);
  json["columns"] = std::move(result.columns);
  json["rows"] = Json::array_t(std::make_move_iterator(result.rows.begin()),
                               std::make_move_iterator(result.rows.end()));
  json["row_count"] = result.row_count;
  json["truncated"] = result.truncated;
  std::string note = query_result_note(result.renamed_columns, result.time_limit_note);
  if (!note.empty()) json["note"] = std::move(note);
  return json;
}

std::uint32_t clamp_row_limit(std::uint64_t limit) {
  if (limit == 0) return 1;
  if (limit > kMaxRows) return kMaxRows;
  return static_cast<std::uint32_t>(limit);
}

Result<QueryResult> execute_select(platform::ComObject& app, std::string_view sql,
                                   std::uint32_t limit) {
  QueryResult result;
  RowsSink sink(result);
  Result<SelectEnd> end = run_statement(app, sql, limit, sink);
  if (!end) return std::move(end).error();
  result.row_count = end->row_count;
  result.truncated = end->truncated;
  result.time_limit_note = std::move(end->time_limit_note);
  return result;
}

Result<SelectText> execute_select_text(platform::ComObject& app, std::string_view sql,
                                       std::uint32_t limit, std::string& out, bool in_string) {
  text::JsonTextWriter writer(out, in_string);
  TextSink sink(writer, limit);
  Result<SelectEnd> end = run_statement(app, sql, limit, sink);
  if (!end) return std::move(end).error();
  writer.punct("],");
  writer.key("row_count");
  writer.value(Json(end->row_count));
  writer.punct(",");
  writer.key("truncated");
  writer.punct(end->truncated ? "true" : "false");
  if (std::string note = query_result_note(sink.renamed(), end->time_limit_note); !note.empty()) {
    writer.punct(",");
    writer.key("note");
    writer.string(note);
  }
  writer.punct("}");
  SelectText text;
  text.row_count = end->row_count;
  text.truncated = end->truncated;
  text.unwritable = writer.failure();
  return text;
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

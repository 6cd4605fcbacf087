/*
 * Runs one built-in report through the application's COM objects. It looks the report up in
 * RptObjects by the catalogue's object name and gives each of its Params a value from the
 * catalogue entry and the request's day numbers. It then runs CalculateReport and reads
 * DataSets.Items(0). write_param picks the property to set from each parameter's DataType, so the
 * catalogue only names the text and boolean values it sets. Any failed COM call ends the run, and
 * its error is returned as it came.
 */
#include "reports/calculate_report.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"

namespace tallyra {
namespace {

using platform::Variant;

// These are the DataType codes that write_param writes as a day number through Value.
bool is_date_kind(std::int32_t data_type) {
  return data_type == 6 || data_type == 9 || data_type == 11;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The parameter name must match exactly, including case; a name the catalogue does not list gets
// "", which clears that filter.
std::string_view text_value(const BuiltinReport& entry, std::string_view name) {
  for (const auto& [param, value] : entry.text_params) {
    if (param == name) return value;
  }
  return "";
}

bool bool_value(const BuiltinReport& entry, std::string_view name) {
  // This is checked before the catalogue, so any name beginning with "All" is set true even when
  // unlisted; a name shorter than three characters just compares its whole text.
  if (name.substr(0, 3) == "All") return true;
  return std::find(entry.bool_params.begin(), entry.bool_params.end(), name) !=
         entry.bool_params.end();
}

Status write_param(platform::ComObject& param, const BuiltinReport& entry, double day_from,
                   double day_to) {
  Result<std::string> name = get_string(param, "Name");
  if (!name) return std::move(name).error();
  Result<std::int32_t> data_type = get_i32(param, "DataType");
  if (!data_type) return std::move(data_type).error();
  if (*data_type == 1) {
    return put_property(param, "AsString", Variant::bstr_utf8(text_value(entry, *name)));
  }
  if (*data_type == 5) {
    return put_property(param, "AsBoolean", Variant::boolean(bool_value(entry, *name)));
  }
  if (is_date_kind(*data_type)) {
    // A name such as "DateFrom" gets day_from, while "DateTo", or any other name not ending in
    // "From", gets day_to.
    return put_property(param, "Value", Variant::r8(ends_with(*name, "From") ? day_from : day_to));
  }
  return Ok{};
}

// The report from RptObjects; the collection is released as soon as Find has answered.
Result<platform::ComRef> find_report(platform::ComObject& app, std::string_view name) {
  Result<platform::ComRef> reports = get_object(app, "RptObjects");
  if (!reports) return std::move(reports).error();
  return get_object(**reports, "Find", {Variant::bstr_utf8(name)});
}

// DataSets.Items(0) of the calculated report.
Result<platform::ComRef> first_dataset(platform::ComObject& report) {
  Result<platform::ComRef> datasets = get_object(report, "DataSets");
  if (!datasets) return std::move(datasets).error();
  return get_object(**datasets, "Items", {Variant::i4(0)});
}

}  // namespace

Status write_report_params(platform::ComObject& report, const BuiltinReport& entry, double day_from,
                           double day_to) {
  Result<platform::ComRef> params = get_object(report, "Params");
  if (!params) return std::move(params).error();
  Result<std::int32_t> count = get_i32(**params, "Count");
  if (!count) return std::move(count).error();
  // Items are fetched by zero-based index up to Count. The first parameter that cannot be read or
  // written stops the loop, and the earlier ones stay written.
  for (std::int32_t i = 0; i < *count; ++i) {
    Result<platform::ComRef> param = get_object(**params, "Items", {Variant::i4(i)});
    if (!param) return std::move(param).error();
    if (Status written = write_param(**param, entry, day_from, day_to); !written) return written;
  }
  return Ok{};
}

Result<Json> calculate_builtin_report(platform::ComObject& app, const ReportRequest& request) {
  const BuiltinReport& entry = *request.report;
  Result<platform::ComRef> report = find_report(app, entry.report_object);
  if (!report) return std::move(report).error();
  if (Status written = write_report_params(**report, entry, request.day_from, request.day_to);
      !written) {
    return std::move(written).error();
  }
  // The calculation runs only after every parameter has been written, and the dataset is read only
  // if it succeeds.
  if (Status calculated = call_method(**report, "CalculateReport"); !calculated) {
    return std::move(calculated).error();
  }
  Result<platform::ComRef> dataset = first_dataset(**report);
  if (!dataset) return std::move(dataset).error();
  // RecordCount comes from the dataset before the rows are read, so row_count gives the full count
  // when rows are cut. For example, 1200 records with max_rows 500 give row_count 1200, 500 rows
  // and truncated true.
  Result<std::int32_t> record_count = get_i32(**dataset, "RecordCount");
  if (!record_count) return std::move(record_count).error();
  Result<std::vector<Json>> rows = dataset_rows(**dataset);
  if (!rows) return std::move(rows).error();
  const bool truncated = rows->size() > request.max_rows;
  if (truncated) rows->resize(request.max_rows);
  Json out = object_with_capacity(7);
  out["report"] = std::string(entry.key);
  out["title"] = std::string(entry.description);
  out["date_from"] = request.date_from;
  out["date_to"] = request.date_to;
  out["row_count"] = *record_count;
  out["truncated"] = truncated;
  out["rows"] = Json(std::move(*rows));
  return out;
}

}  // namespace tallyra

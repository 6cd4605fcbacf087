#include "records/open_record.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tallyr/business_object.h"
#include "tallyr/dataset.h"
#include "tallyr/login.h"
#include "tallyr/member_calls.h"
#include "tallyr/select.h"
#include "tallyr/variant_json.h"
#include "text/sql_quote.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

constexpr std::array<std::string_view, 8> kSummaryFields = {
    "DOCKEY", "CODE", "COMPANYNAME", "DOCNO", "DOCDATE", "DESCRIPTION", "DOCAMT", "CANCELLED"};

void add_candidate(std::vector<std::string>& candidates, std::string text) {
  if (std::find(candidates.begin(), candidates.end(), text) == candidates.end()) {
    candidates.push_back(std::move(text));
  }
}

// The code as the company's table stores it, when one matches `upper` without regard to case. A
// statement the application refuses only means one candidate fewer; a lost connection ends the
// search, so that it is tried again on a fresh login rather than answered "not found".
Result<std::optional<std::string>> stored_code(platform::ComObject& app, const RecordType& type,
                                               const std::string& upper) {
  const std::string sql = "SELECT FIRST 1 CODE FROM " + std::string(type.code) +
                          " WHERE UPPER(CODE) = " + text::quote_sql(upper);
  Result<QueryResult> result = execute_select(app, sql, 1);
  if (!result) {
    if (is_lost_connection(result.error())) return std::move(result).error();
    return std::optional<std::string>();
  }
  if (result->rows.empty()) return std::optional<std::string>();
  const Json& row = result->rows.front();
  const auto code = row.find("CODE");
  if (code == row.end() || !code->is_string()) return std::optional<std::string>();
  return std::optional<std::string>(code->get<std::string>());
}

// Finds the parameter `name` in Params and puts `value` into it.
Status put_param(platform::ComObject& params, std::string_view name, platform::Variant value) {
  Result<platform::ComRef> param =
      get_object_opt(params, "Find", {platform::Variant::bstr_utf8(name)});
  if (!param) return std::move(param).error();
  if (!*param) return returned_nothing("Find");
  return put_property(**param, "Value", std::move(value));
}

// Selects the candidate in the parameters and opens it: true when a record is open, false when
// the candidate names none (and nothing is left open).
Result<bool> try_candidate(platform::ComObject& object, platform::ComObject& params,
                           const RecordType& type, const std::string& candidate) {
  if (type.kind == RecordKind::kMaster) {
    if (Status put = put_param(params, "Code", platform::Variant::bstr_utf8(candidate)); !put) {
      return std::move(put).error();
    }
  } else {
    const char* field = type.kind == RecordKind::kDocument ? "DocNo" : "Code";
    Result<platform::Variant> key =
        invoke(object, "FindKeyByRef", platform::kDispatchMethodOrGet,
               {platform::Variant::bstr_utf8(field), platform::Variant::bstr_utf8(candidate)});
    if (!key) return std::move(key).error();
    if (variant_to_json(*key).is_null()) return false;
    if (Status put = put_param(params, "DocKey", std::move(*key)); !put) {
      return std::move(put).error();
    }
  }
  if (Status open = call_method(object, "Open"); !open) return std::move(open).error();
  Result<platform::ComRef> main = find_section(object, "MainDataSet");
  if (!main) return std::move(main).error();
  Result<std::int32_t> count = get_i32(**main, "RecordCount");
  if (!count) return std::move(count).error();
  if (*count >= 1) return true;
  close_quietly(object);
  return false;
}

}  // namespace

Result<platform::ComRef> open_record(platform::ComObject& app, const RecordType& type,
                                     std::string_view reference) {
  Result<platform::ComRef> object = find_business_object(app, type.code);
  if (!object) return object;

  // From the strictest match to the loosest: every exact form first (the reference as given,
  // upper-cased, then the same for the trimmed reference), and only when none names a record, the
  // code as the company's table stores it (items and masters), for the form with its blanks, then
  // for the trimmed one. A number or code is stored as it was written, blanks included, so
  // " iv-1" opens " IV-1" and reaches IV-1 only when no " IV-1" exists. The stored code comes last
  // because the database compares text with trailing blanks ignored and without regard to the
  // order of case variants: "CUSTD " must reach CUSTD, not a custd made before it. A reference of
  // white space alone names no record.
  const std::string_view trimmed = text::trim(reference);
  const bool blanks_around = !trimmed.empty() && trimmed.size() != reference.size();
  std::vector<std::string> forms;
  if (blanks_around) forms.emplace_back(reference);
  forms.emplace_back(trimmed);

  // Every candidate is tried once, in the order it was added.
  std::vector<std::string> candidates;
  for (const std::string& form : forms) {
    add_candidate(candidates, form);
    add_candidate(candidates, text::to_upper(form));
  }

  Result<platform::ComRef> params = get_object_opt(**object, "Params");
  if (!params) return std::move(params).error();
  if (!*params) return returned_nothing("Params");

  std::size_t next = 0;
  const auto try_the_rest = [&]() -> Result<bool> {
    for (; next < candidates.size(); ++next) {
      Result<bool> opened = try_candidate(**object, **params, type, candidates[next]);
      if (!opened || *opened) return opened;
    }
    return false;
  };
  Result<bool> opened = try_the_rest();
  if (type.kind != RecordKind::kDocument) {
    for (std::size_t form = 0; form < forms.size() && opened && !*opened; ++form) {
      Result<std::optional<std::string>> code = stored_code(app, type, text::to_upper(forms[form]));
      if (!code) {
        opened = std::move(code).error();
      } else if (*code) {
        add_candidate(candidates, std::move(**code));
        opened = try_the_rest();
      }
    }
  }
  if (!opened) return std::move(opened).error();
  if (*opened) return object;
  close_quietly(**object);
  return ToolError::input(std::string(type.label) + " " + std::string(trimmed) + " was not found");
}

Result<Json> record_summary(platform::ComObject& business_object) {
  Result<platform::ComRef> main = find_section(business_object, "MainDataSet");
  if (!main) return std::move(main).error();
  Result<std::vector<FieldInfo>> fields = list_fields(**main);
  if (!fields) return std::move(fields).error();
  std::erase_if(*fields, [](const FieldInfo& field) {
    return std::find(kSummaryFields.begin(), kSummaryFields.end(), field.name) ==
           kSummaryFields.end();
  });
  return row_to_json(**main, *fields);
}

}  // namespace tallyra

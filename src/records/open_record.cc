#include "records/open_record.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tallyr/business_object.h"
#include "tallyr/dataset.h"
#include "tallyr/login.h"
#include "tallyr/member_calls.h"
#include "tallyr/select.h"
#include "tallyr/variant_json.h"
#include "tallyr/write_path.h"
#include "text/sql_quote.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

// The most stored codes read for one form. More than one is refused all the same; the refusal
// names those read.
constexpr std::uint32_t kMostStoredCodes = 100;

constexpr std::array<std::string_view, 8> kSummaryFields = {
    "DOCKEY", "CODE", "COMPANYNAME", "DOCNO", "DOCDATE", "DESCRIPTION", "DOCAMT", "CANCELLED"};

// Every code in the type's table that the database matches with `form` without regard to case,
// with the upper-casing of both sides left to the database, so that one mapping decides ("ß"
// stays "ß" on both). Stored codes as they are, ordered. The database also ignores trailing
// blanks, so "TB-1 " matches both "Tb-1" and "tB-1 ".
Result<std::vector<std::string>> stored_codes(platform::ComObject& app, const RecordType& type,
                                              std::string_view form) {
  const std::string sql = "SELECT CODE FROM " + std::string(type.code) +
                          " WHERE UPPER(CODE) = UPPER(" + text::quote_sql(form) + ") ORDER BY CODE";
  Result<QueryResult> result = execute_select(app, sql, kMostStoredCodes);
  if (!result) return std::move(result).error();
  std::vector<std::string> codes;
  for (const Json& row : result->rows) {
    const auto code = row.find("CODE");
    if (code == row.end() || !code->is_string()) {
      return ToolError::internal("a stored code that is not text");
    }
    codes.push_back(code->get<std::string>());
  }
  // Cut short before a second code was read: the answer may be incomplete.
  if (result->truncated && codes.size() < 2) {
    return ToolError::internal("the reading was cut short");
  }
  return codes;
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

// The look-up of the stored code failed: the search ends with that failure. A lost connection
// stays as it is, so that the whole job is read again on a fresh login; any other failure keeps
// its kind and code and says what failed.
ToolError look_up_failed(const RecordType& type, std::string_view reference, ToolError error) {
  if (is_lost_connection(error)) return error;
  error.error.message = std::string(type.label) + " " + shown_reference(reference) +
                        " could not be looked up by its stored code: " + error.error.message;
  return error;
}

// "{label} {reference} matches more than one record: {code}, {code}. Give the code exactly as it
// is stored."
ToolError more_than_one(const RecordType& type, std::string_view reference,
                        const std::vector<std::string>& codes) {
  std::string text = std::string(type.label) + " " + shown_reference(reference) +
                     " matches more than one record: ";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) text += ", ";
    text += shown_reference(codes[i]);
  }
  return ToolError::input(text + ". Give the code exactly as it is stored.");
}

}  // namespace

Result<platform::ComRef> open_record(platform::ComObject& app, const RecordType& type,
                                     std::string_view reference) {
  Result<platform::ComRef> object = find_business_object(app, type.code);
  if (!object) return object;
  Result<platform::ComRef> params = get_object_opt(**object, "Params");
  if (!params) return std::move(params).error();
  if (!*params) return returned_nothing("Params");

  // The forms of the reference, strictest first: as given when it has white space around it (a
  // number or code is stored as written, blanks included, so " iv-1" names " IV-1" before IV-1),
  // then trimmed. A reference of white space alone has the one empty form.
  const std::string_view trimmed = text::trim(reference);
  std::vector<std::string_view> forms;
  if (!trimmed.empty() && trimmed.size() != reference.size()) forms.push_back(reference);
  forms.push_back(trimmed);

  // 1. Every exact form: each form as it is, then upper-cased; each text tried once.
  std::vector<std::string> exact;
  for (const std::string_view form : forms) {
    for (std::string candidate : {std::string(form), text::to_upper(form)}) {
      if (std::find(exact.begin(), exact.end(), candidate) == exact.end()) {
        exact.push_back(std::move(candidate));
      }
    }
  }
  for (const std::string& candidate : exact) {
    Result<bool> opened = try_candidate(**object, **params, type, candidate);
    if (!opened) return std::move(opened).error();
    if (*opened) return object;
  }

  // 2. Items and masters: the code as the table stores it, matched without regard to case, for
  // each form in turn. One stored code is the record named, and the search ends with it; none
  // goes on with the next form; more than one is refused, since a write must never fall on a
  // record chosen by the order of storage. A failed look-up ends the search: a looser form might
  // reach another record, and "not found" might name one that exists. A reference of white space
  // alone names no record, and is looked up for none.
  if (type.kind != RecordKind::kDocument && !trimmed.empty()) {
    for (const std::string_view form : forms) {
      Result<std::vector<std::string>> codes = stored_codes(app, type, form);
      if (!codes) return look_up_failed(type, reference, std::move(codes).error());
      if (codes->empty()) continue;
      if (codes->size() > 1) {
        close_quietly(**object);
        return more_than_one(type, reference, *codes);
      }
      Result<bool> opened = try_candidate(**object, **params, type, codes->front());
      if (!opened) return std::move(opened).error();
      if (*opened) return object;
      break;
    }
  }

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
